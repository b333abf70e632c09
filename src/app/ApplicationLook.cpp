#include "app/ApplicationLook.h"

#include "app/PanelPicture.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QProxyStyle>
#include <QStyleFactory>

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

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::WinLayout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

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
}
