// SPDX-License-Identifier: MIT
#include "app/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

// Keeps an RGB32 image as the widget's lasting content and copies it out on each paint. clear()
// and setPicture() replace that content, while a plain resize carries the old pixels over from the
// top left. Mouse presses leave as a signal with plain integer codes.
PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    // paintEvent fills the whole rectangle itself, so Qt can skip erasing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setBackColor(const QColor &color)
{
    m_backColor = color;
    clear();
}

void PictureBox::clear()
{
    // A new QImage starts with undefined pixels, so the fill has to follow.
    if (m_image.size() != size())
        m_image = QImage(size(), QImage::Format_RGB32);
    m_image.fill(m_backColor);
    update();
}

void PictureBox::resizeImage(int w, int h)
{
    resize(w, h);
    clear();
}

void PictureBox::setPicture(const QImage &picture)
{
    resize(picture.size());
    // With both sizes equal, a resize event delivered later returns early and leaves the picture
    // alone.
    m_image = picture.convertToFormat(QImage::Format_RGB32);
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backColor);
    painter.drawImage(0, 0, m_image);
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    int button = 0;
    switch (event->button()) {
    case Qt::LeftButton:
        button = 1;
        break;
    case Qt::RightButton:
        button = 2;
        break;
    case Qt::MiddleButton:
        button = 4;
        break;
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    // The flags combine: Shift with Alt gives 1 | 4 = 5.
    const int shift = (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) |
                      (mods & Qt::AltModifier ? 4 : 0);
    const QPoint pos = event->position().toPoint();
    emit mouseDown(button, shift, pos.x(), pos.y());
}

void PictureBox::resizeEvent(QResizeEvent *)
{
    // A resize by the layout keeps what is drawn where it still fits.
    if (m_image.size() == size())
        return;
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(m_backColor);
    QPainter painter(&grown);
    painter.drawImage(0, 0, m_image);
    painter.end();
    m_image = grown;
}
