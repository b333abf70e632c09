// SPDX-License-Identifier: MIT
#include "controls/SegmentCell.h"

#include "controls/DigitFormat.h"
#include "controls/SegmentFace.h"
#include "platform/IResLib.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

SegmentCell::CellSize SegmentCell::cellSize(int16_t DigitSize)
{
    switch (DigitSize) {
    case 1:
        return {24, 17, 26};
    case 2:
        return {27, 19, 29};
    case 3:
        return {14, 11, 15};
    default:
        return {18, 13, 20};
    }
}

QColor SegmentCell::toQColor(uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

SegmentCell::SegmentCell(IResLib &resLib, QWidget *parent) : QWidget(parent), m_resLib(resLib)
{
    // The background fills every pixel; nothing behind needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A new control shows only its background until the first redrawing setter runs.
    m_picture.back = m_BackColor;
    resizeToCells();
}

int32_t SegmentCell::ShowSetDlg()
{
    int16_t zeroMode = m_ZeroMode, shift = m_Shift, fillZero = m_FillZero;
    const int32_t result = m_resLib.Call_dlg100(hwnd(), m_Keta, zeroMode, shift, fillZero);
    // Taken back as the dialog left them; the display window limits them when it copies them.
    m_ZeroMode = zeroMode;
    m_Shift = shift;
    m_FillZero = fillZero;
    DrawDigit();
    return result;
}

void SegmentCell::setBaseForeColor(uint32_t v)
{
    m_BaseForeColor = v;
    DrawDigit();
}

void SegmentCell::setDigitForeColor(uint32_t v)
{
    m_DigitForeColor = v;
    DrawDigit();
}

void SegmentCell::setFillZero(int16_t v)
{
    m_FillZero = std::min(v, m_Keta);
}

void SegmentCell::setZeroMode(int16_t v)
{
    m_ZeroMode = v < 4 ? v : int16_t(0);
}

void SegmentCell::setShift(int16_t v)
{
    m_Shift = std::max<int16_t>(std::min<int16_t>(v, int16_t(m_Keta - 1)), 0);
}

void SegmentCell::setKeta(int16_t v)
{
    m_Keta = v >= 1 && v <= 15 ? v : DefaultKeta;
    resizeToCells();
    DrawDigit();
}

void SegmentCell::setDigitSize(int16_t v)
{
    m_DigitSize = v >= 1 && v <= 3 ? v : int16_t(0);
    resizeToCells();
    DrawDigit();
}

void SegmentCell::setDigitStyle(int16_t v)
{
    m_DigitStyle = v;
    DrawDigit();
}

void SegmentCell::setValue(const DigitValue &v)
{
    assignValue(v, false);
}

void SegmentCell::assignValue(const DigitValue &v, bool lampTest)
{
    m_Value = v;
    m_lampTest = lampTest;
    DrawDigit();
}

void SegmentCell::setBackColor(uint32_t v)
{
    m_BackColor = v;
    m_picture.drawn = false;
    m_picture.back = v;
    DrawDigit();
}

void SegmentCell::ResetDigit(bool lampTest)
{
    const int16_t shift = m_Shift, zeroMode = m_ZeroMode, fillZero = m_FillZero;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    assignValue(lampTest ? QString(std::max<int16_t>(m_Keta, 0), u'8') : QString(), lampTest);
    // Restored through the setters, which limit them again; the picture stays as drawn.
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

void SegmentCell::ReadProperties(const QVariantMap &bag)
{
    auto color = [&](const char *name, uint32_t def) {
        return uint32_t(bag.value(QLatin1String(name), QVariant::fromValue(def)).toLongLong());
    };
    auto int16 = [&](const char *name, int16_t def) {
        return int16_t(bag.value(QLatin1String(name), int(def)).toInt());
    };
    m_BaseForeColor = color("BaseForeColor", DefaultBaseForeColor);
    m_DigitForeColor = color("DegitForeColor", DefaultDigitForeColor);
    m_FillZero = int16("FillZero", 0);
    m_ZeroMode = int16("ZeroMode", 0);
    m_Shift = int16("Shift", 0);
    m_Keta = int16("Keta", DefaultKeta);
    m_DigitSize = int16("DegitSize", 0);
    m_DigitStyle = int16("DegitStyle", 0);
    const auto value = bag.find(QStringLiteral("Value"));
    m_Value = value == bag.end() ? DigitValue() : DigitValue::fromVariant(*value);
    m_UserSet = bag.value(QStringLiteral("UserSet"), true).toBool();
    m_BackColor = color("BackColor", DefaultBackColor);

    m_picture = Picture{};
    m_picture.back = m_BackColor;
    resizeToCells();
    update();
}

QVariantMap SegmentCell::WriteProperties() const
{
    QVariantMap bag;
    auto put = [&](const char *name, auto value, auto def) {
        if (value != def)
            bag.insert(QLatin1String(name), QVariant::fromValue(value));
    };
    put("BaseForeColor", m_BaseForeColor, DefaultBaseForeColor);
    put("DegitForeColor", m_DigitForeColor, DefaultDigitForeColor);
    put("FillZero", m_FillZero, int16_t(0));
    put("ZeroMode", m_ZeroMode, int16_t(0));
    put("Shift", m_Shift, int16_t(0));
    put("Keta", m_Keta, DefaultKeta);
    put("DegitSize", m_DigitSize, int16_t(0));
    put("DegitStyle", m_DigitStyle, int16_t(0));
    // The default is the number 0, whatever its width.
    double number = 1;
    if (!(m_Value.isNumber() && m_Value.readAsNumber(number) && number == 0))
        bag.insert(QStringLiteral("Value"), m_Value.toVariant());
    put("UserSet", m_UserSet, true);
    put("BackColor", m_BackColor, DefaultBackColor);
    return bag;
}

void SegmentCell::DrawDigit()
{
    const QString spokenBefore = QAccessible::isActive() ? spokenValue() : QString();
    m_picture.drawn = true;
    m_picture.lampTest = m_lampTest;
    m_picture.text = DigitFormat::shownText(m_Value, m_ZeroMode, m_FillZero, m_Shift, m_Keta);
    m_picture.keta = m_Keta;
    m_picture.style = m_DigitStyle;
    m_picture.cell = cellSize(m_DigitSize);
    m_picture.base = m_BaseForeColor;
    m_picture.lit = m_DigitForeColor;
    m_picture.back = m_BackColor;
    update();
    // A step is heard: the reader is told the cell's name and value changed.
    if (!QAccessible::isActive())
        return;
    const QString spoken = spokenValue();
    if (spoken != spokenBefore) {
        QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameChanged);
        QAccessibleValueChangeEvent valueChanged(this, spoken);
        QAccessible::updateAccessibility(&valueChanged);
    }
}

QString SegmentCell::spokenText(const QString &shown, const QString &unit, bool lampTest)
{
    if (lampTest)
        return QStringLiteral("全点灯");
    QString text = shown.trimmed();
    if (text.isEmpty())
        return QStringLiteral("消灯");
    double number = 0;
    if (!DigitValue::textReadsAsNumber(text, number))
        return text;
    // Zeros filled in front are only the look: "050" is fifty.
    const bool negative = text.startsWith(u'-');
    qsizetype digits = negative ? 1 : 0;
    while (digits + 1 < text.size() && text[digits] == u'0' && text[digits + 1].isDigit())
        text.remove(digits, 1);
    return text + unit;
}

QString SegmentCell::spokenValue() const
{
    if (!m_picture.drawn)
        return spokenText(QString(), m_spokenUnit, false);
    return spokenText(m_picture.text, m_spokenUnit, m_picture.lampTest);
}

QString SegmentCell::spokenName() const
{
    const QString label = accessibleName();
    return label.isEmpty() ? spokenValue() : label + u' ' + spokenValue();
}

QSize SegmentCell::logicalSize() const
{
    const CellSize cell = cellSize(m_DigitSize);
    return {cell.width * std::max<int>(m_Keta, 0), cell.height};
}

void SegmentCell::resizeToCells()
{
    setFixedSize(m_scale.size(logicalSize()));
}

void SegmentCell::setScale(double factor)
{
    const DisplayScale scale(factor);
    if (scale == m_scale)
        return;
    m_scale = scale;
    resizeToCells();
    update();
}

void SegmentCell::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (m_picture.drawn && m_picture.keta > 0 && composesPlaces()) {
        // The places cover the whole cell: nothing of the back colour shows between them.
        const CellSize &cell = m_picture.cell;
        const int top = m_scale.length(-1);
        const QString &text = m_picture.text;
        const int keta = m_picture.keta;
        const QRect dirty = event->rect();
        for (int i = 0; i < keta; ++i) {
            const int x = m_scale.length(i * cell.width);
            if (x > dirty.right() || m_scale.length((i + 1) * cell.width) <= dirty.left())
                continue;
            const qsizetype t = i - (keta - text.size());
            p.drawPixmap(x, top, composedPlace(t >= 0 && t < text.size() ? text[t] : u' '));
        }
        return;
    }
    p.fillRect(event->rect(), toQColor(m_picture.back));
    if (!m_picture.drawn || m_picture.keta <= 0)
        return;
    if (!m_scale.isUnit()) {
        paintScaled(p);
        return;
    }

    const CellSize &cell = m_picture.cell;
    const int advance = cell.width + m_charSpacing;
    // The face's box starts one pixel above the control, as the text is placed at y = -1.
    constexpr int top = -1;

    // Only the cells the update touches; a loaded Keta is not limited and may be large.
    const QRect dirty = event->rect();
    const int first = std::max(0, dirty.left() / advance);
    const int last = std::min<int>(m_picture.keta - 1, dirty.right() / advance);
    const QPixmap &eight = glyph(u'8', m_picture.base);
    for (int i = first; i <= last; ++i)
        p.drawPixmap(i * advance, top, eight);

    const QString &text = m_picture.text;
    const int left = width() - int(text.size()) * advance;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int x = left + int(i) * advance;
        if (x + advance > dirty.left() && x <= dirty.right() && text[i] != u' ')
            p.drawPixmap(x, top, glyph(text[i], m_picture.lit));
    }
}

void SegmentCell::paintScaled(QPainter &p)
{
    // The same cells as unscaled, each face drawn as vectors at the scale and placed on whole
    // pixels of the scale, so every cell is as sharp as the others.
    const CellSize &cell = m_picture.cell;
    const int advance = cell.width + m_charSpacing;
    const int logicalWidth = cell.width * std::max<int>(m_picture.keta, 0);
    const int top = m_scale.length(-1);
    const QPixmap &eight = glyph(u'8', m_picture.base);
    for (int i = 0; i < m_picture.keta; ++i)
        p.drawPixmap(m_scale.length(i * advance), top, eight);
    const QString &text = m_picture.text;
    const int left = logicalWidth - int(text.size()) * advance;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] != u' ')
            p.drawPixmap(m_scale.length(left + int(i) * advance), top,
                         glyph(text[i], m_picture.lit));
}

bool SegmentCell::composesPlaces() const
{
    // At a fractional scale the places' rounded edges may overlap or leave a gap, which the
    // separate drawing fills with the back colour.
    const qreal ratio = devicePixelRatioF();
    return !m_scale.isUnit() && m_charSpacing == 0 &&
           m_scale.factor() == std::floor(m_scale.factor()) && ratio == std::floor(ratio);
}

const QPixmap &SegmentCell::composedPlace(QChar c)
{
    // Copies: a glyph drawn for the first time may move the others in their table.
    const QPixmap eight = glyph(u'8', m_picture.base);
    const QPixmap lit = c == u' ' ? QPixmap() : glyph(c, m_picture.lit);
    if (m_composedGeneration != m_glyphGeneration || m_composedBase != m_picture.base ||
        m_composedBack != m_picture.back) {
        m_composed.clear();
        m_composedGeneration = m_glyphGeneration;
        m_composedBase = m_picture.base;
        m_composedBack = m_picture.back;
    }
    const quint64 key = quint64(c.unicode()) | (quint64(m_picture.lit & 0x00FFFFFF) << 16);
    auto found = m_composed.constFind(key);
    if (found != m_composed.constEnd())
        return *found;
    // Drawn the way the separate pictures are drawn on the window, in the window's format.
    QImage place(eight.size(), QImage::Format_RGB32);
    place.setDevicePixelRatio(eight.devicePixelRatio());
    place.fill(toQColor(m_picture.back));
    {
        QPainter pp(&place);
        pp.drawPixmap(0, 0, eight);
        if (!lit.isNull())
            pp.drawPixmap(0, 0, lit);
    }
    if (m_composed.size() > 256)
        m_composed.clear();
    return *m_composed.insert(key, QPixmap::fromImage(std::move(place)));
}

const QPixmap &SegmentCell::glyph(QChar c, uint32_t color)
{
    const CellSize &cell = m_picture.cell;
    const QSize size(cell.width, cell.height + 1);
    // A scaled face is rendered at the scale: the pixmap has as many pixels as it covers.
    const qreal ratio = devicePixelRatioF() * m_scale.factor();
    if (m_glyphStyle != m_picture.style || m_glyphSize != size || m_glyphRatio != ratio) {
        m_glyphs.clear();
        ++m_glyphGeneration;
        m_glyphStyle = m_picture.style;
        m_glyphSize = size;
        m_glyphRatio = ratio;
    }
    const quint64 key = quint64(c.unicode()) | (quint64(color & 0x00FFFFFF) << 16);
    auto found = m_glyphs.constFind(key);
    if (found != m_glyphs.constEnd())
        return *found;

    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(m_scale.isUnit() ? ratio : devicePixelRatioF());
    pixmap.fill(Qt::transparent);
    {
        QPainter gp(&pixmap);
        gp.setRenderHint(QPainter::Antialiasing);
        if (!m_scale.isUnit())
            gp.scale(m_scale.factor(), m_scale.factor());
        SegmentFace::forDigitStyle(m_picture.style, m_bold)
            .drawChar(gp, QRectF(0, 0, size.width(), size.height()), c, toQColor(color));
    }
    // A cell shows a handful of characters in two colours; a runaway set is simply redrawn.
    if (m_glyphs.size() > 256) {
        m_glyphs.clear();
        ++m_glyphGeneration;
    }
    return *m_glyphs.insert(key, pixmap);
}

void SegmentCell::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit DblClick();
    else
        QWidget::mouseDoubleClickEvent(event);
}
