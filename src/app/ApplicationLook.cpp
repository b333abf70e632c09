// SPDX-License-Identifier: MIT
#include "app/ApplicationLook.h"

#include "app/PanelPicture.h"
#include "app/widgets/ReversedScrollBar.h"
#include "controls/ControlsAccessible.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTranslator>

namespace {

// The classic style as it looks on its own system, whatever the desktop theme says: its own
// palette, and dialog buttons in the classic order (a GNOME theme would put OK last and swap
// はい and いいえ).
class ClassicStyle : public QProxyStyle
{
public:
    explicit ClassicStyle(QStyle *base) : QProxyStyle(base) {}

    // The style's own palette: the classic 3-D grey with black text that the panel's fixed
    // colours are drawn against.
    QPalette standardPalette() const override { return baseStyle()->standardPalette(); }

    void polish(QPalette &palette) override { palette = standardPalette(); }
    using QProxyStyle::polish;

    // The classic dotted focus line is lost on the green and yellow buttons: a ring of black
    // and white shows on every colour. Nothing changes where nothing has the focus.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameFocusRect) {
            drawFocusRing(painter, option->rect);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    // The classic scroll bar shows no focus at all.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ScrollBar && (option->state & State_HasFocus))
            drawFocusRing(painter, option->rect);
    }

    static void drawFocusRing(QPainter *painter, const QRect &rect)
    {
        if (rect.width() < 3 || rect.height() < 3)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(Qt::black, 0));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->setPen(QPen(Qt::white, 0));
        painter->drawRect(rect.adjusted(1, 1, -2, -2));
        painter->restore();
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::WinLayout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Qt's own words (the file and colour dialogs, the standard buttons) in Japanese like the rest
// of the program, whatever the desktop's language: from Qt's installed translations, else a
// "translations" folder beside the program (where a Windows or macOS build ships them).
void loadQtTranslations()
{
    static QTranslator *translator = nullptr;
    if (translator)
        return;
    auto *loaded = new QTranslator(QCoreApplication::instance());
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QCoreApplication::applicationDirPath() +
                                     QStringLiteral("/translations")};
    for (const QString &folder : folders) {
        if (loaded->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(loaded);
            translator = loaded;
            return;
        }
    }
    delete loaded;
}

} // namespace

void applyApplicationLook()
{
    if (!dynamic_cast<ClassicStyle *>(QApplication::style())) {
        if (QStyle *windows = QStyleFactory::create(QStringLiteral("Windows")))
            QApplication::setStyle(new ClassicStyle(windows));
    }
    // Over the platform's palette too (a dark desktop would give white text on the grey).
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setFont(Fonts::font(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(PanelPicture::appIcon());
    loadQtTranslations();
    ControlsAccessible::install();
    ReversedScrollBar::installAccessible();
}
