// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// A picture box that keeps what is drawn on it: drawing goes into image(), paint shows it, so
// nothing is lost when the window is covered. Drawing code calls update() when done.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);

    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }

    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color);

    // Fills the image with the back colour.
    void clear();
    // Widget and image take the new size; the image is cleared.
    void resizeImage(int w, int h);
    // Takes the size of the picture assigned to it.
    void setPicture(const QImage &picture);

signals:
    // Any mouse button pressed: the button in the classic numbering (1 left, 2 right,
    // 4 middle), the modifier keys (1 Shift, 2 Ctrl, 4 Alt) and the position.
    void mouseDown(int button, int shift, int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_image;
    QColor m_backColor = Qt::white;
};
