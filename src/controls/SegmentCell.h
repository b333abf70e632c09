// SPDX-License-Identifier: MIT
#pragma once

#include "controls/DigitValue.h"
#include "controls/DisplayScale.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <cstdint>

class IResLib;

// A row of seven-segment digit cells showing a number or a short text the way an LED fare
// display does: every cell shows an unlit "8", the value is lit over it, right-aligned.
// The picture is retained: it changes only when a redrawing setter runs, so setting FillZero,
// ZeroMode or Shift alone leaves it as it is until the next redraw.
class SegmentCell : public QWidget
{
    Q_OBJECT

public:
    // Cell size of a DigitSize: the face's point size and the pixel size of one cell.
    struct CellSize
    {
        int pointSize;
        int width;
        int height;
    };
    static CellSize cellSize(int16_t DigitSize);

    // Design-time defaults; colours are 0x00BBGGRR.
    static constexpr uint32_t DefaultBaseForeColor = 0x00969696;
    static constexpr uint32_t DefaultDigitForeColor = 0x0072D2F8;
    static constexpr uint32_t DefaultBackColor = 0x00808080;
    static constexpr int16_t DefaultKeta = 4;

    explicit SegmentCell(IResLib &resLib, QWidget *parent = nullptr);

    // Digit settings dialog of the resource library; stores what it leaves behind as it is,
    // redraws and returns its result (1 = accepted).
    int32_t ShowSetDlg();

    uint32_t BaseForeColor() const { return m_BaseForeColor; }
    void setBaseForeColor(uint32_t v);
    uint32_t DigitForeColor() const { return m_DigitForeColor; }
    void setDigitForeColor(uint32_t v);
    int16_t FillZero() const { return m_FillZero; }
    void setFillZero(int16_t v);
    int16_t ZeroMode() const { return m_ZeroMode; }
    void setZeroMode(int16_t v);
    int16_t Shift() const { return m_Shift; }
    void setShift(int16_t v);
    int16_t Keta() const { return m_Keta; }
    void setKeta(int16_t v);
    int16_t DigitSize() const { return m_DigitSize; }
    void setDigitSize(int16_t v);
    int16_t DigitStyle() const { return m_DigitStyle; }
    void setDigitStyle(int16_t v);
    const DigitValue &Value() const { return m_Value; }
    void setValue(const DigitValue &v);
    bool UserSet() const { return m_UserSet; }
    void setUserSet(bool v) { m_UserSet = v; }
    QWidget *hwnd() { return this; }
    uint32_t BackColor() const { return m_BackColor; }
    void setBackColor(uint32_t v);

    // Lamp test (true: every segment lit) or blank (false). Shift, ZeroMode and FillZero are
    // set to 0 for the call and restored through their setters afterwards.
    void ResetDigit(bool lampTest);

    // Persisted design-time properties under their own names. Reading takes the values as
    // stored without range checks and does not redraw: only the background shows until the
    // next redrawing setter. Writing leaves out every value equal to its default.
    void ReadProperties(const QVariantMap &bag);
    QVariantMap WriteProperties() const;

    // The characters of the last redraw, before right alignment; empty before the first one.
    const QString &shownText() const { return m_picture.text; }
    bool hasPicture() const { return m_picture.drawn; }

    // What a screen reader says for the cells: the lit number with its unit, the lit text, or
    // "消灯" when nothing is lit ("全点灯" during the lamp test). The accessible name is the
    // widget's accessibleName (the cell's label, "整理券 3") followed by it.
    QString spokenValue() const;
    QString spokenName() const;
    // Said after a lit number, "円" for a fare cell; none by default.
    void setSpokenUnit(const QString &unit) { m_spokenUnit = unit; }
    static QString spokenText(const QString &shown, const QString &unit, bool lampTest);

    static QColor toQColor(uint32_t bgr);

    // Drawn larger: the control's size and its faces follow the factor, its cells and values do
    // not. At 1 it is today's pixels.
    void setScale(double factor);
    double scale() const { return m_scale.factor(); }
    // The cells' size in the control's own pixels, whatever the scale.
    QSize logicalSize() const;

signals:
    void DblClick();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;

private:
    void DrawDigit();
    void assignValue(const DigitValue &v, bool lampTest);
    void resizeToCells();
    // One character of the face in one colour, drawn once and kept: a repaint only copies
    // pixels, so stepping a stop does not fill segment outlines for every cell again.
    const QPixmap &glyph(QChar c, uint32_t color);
    // A place at a whole scale as one opaque picture: the back colour, the unlit "8" and c lit
    // (a space: none).
    const QPixmap &composedPlace(QChar c);
    bool composesPlaces() const;
    void paintScaled(QPainter &p);

    // What the surface holds: the background, and the cells of the last redraw.
    struct Picture
    {
        bool drawn = false;
        bool lampTest = false;
        QString text;
        int16_t keta = 0;
        int16_t style = 0;
        CellSize cell{18, 13, 20};
        uint32_t base = 0, lit = 0, back = DefaultBackColor;
    };

    IResLib &m_resLib;
    // Fixed at creation from the host: no extra character spacing, bold face.
    const int m_charSpacing = 0;
    const bool m_bold = true;

    uint32_t m_BaseForeColor = DefaultBaseForeColor;
    uint32_t m_DigitForeColor = DefaultDigitForeColor;
    int16_t m_FillZero = 0;
    int16_t m_ZeroMode = 0;
    int16_t m_Shift = 0;
    int16_t m_Keta = DefaultKeta;
    int16_t m_DigitSize = 0;
    int16_t m_DigitStyle = 0;
    DigitValue m_Value;
    bool m_UserSet = true;
    uint32_t m_BackColor = DefaultBackColor;
    Picture m_picture;
    // Glyphs of the picture's face and cell size; emptied when either changes.
    QHash<quint64, QPixmap> m_glyphs;
    int m_glyphGeneration = 0; // counts the times m_glyphs was emptied
    // Whole places at a whole scale: background, unlit "8" and lit character in one opaque
    // picture, for m_composedGeneration of the glyphs and the colours below.
    QHash<quint64, QPixmap> m_composed;
    int m_composedGeneration = -1;
    uint32_t m_composedBase = 0, m_composedBack = 0;
    int16_t m_glyphStyle = -1;
    QSize m_glyphSize;
    qreal m_glyphRatio = 0;
    DisplayScale m_scale;
    QString m_spokenUnit;
    bool m_lampTest = false;
};
