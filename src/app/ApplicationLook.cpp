#include "app/ApplicationLook.h"

#include "app/PanelPicture.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

void applyApplicationLook()
{
    if (QApplication::style()->name().compare(QStringLiteral("windows"), Qt::CaseInsensitive) !=
        0) {
        if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
            QApplication::setStyle(style);
    }
    QApplication::setFont(Fonts::font(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(PanelPicture::appIcon());
}
