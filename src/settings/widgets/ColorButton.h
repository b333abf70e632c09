// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPushButton>
#include <cstdint>

// Colours travel as 0x00BBGGRR (red in the low byte), the form the settings file keeps.
namespace ColorRef {
inline QColor toQColor(uint32_t ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}
inline uint32_t fromQColor(const QColor &c)
{
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}
} // namespace ColorRef

// A push button that shows nothing but its colour; the colour is the setting it holds.
class ColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ColorButton(QWidget *parent = nullptr);

    uint32_t BackColor() const { return m_color; }
    // The high byte is not part of a colour; it is dropped so the value reads back as stored.
    void setBackColor(uint32_t color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    uint32_t m_color = 0x00C0C0C0;
};
