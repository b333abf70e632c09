// SPDX-License-Identifier: MIT
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QSet>
#include <QStringList>

#ifdef RK24_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace Fonts {

// Asking QFontDatabase::hasFamily for a face that is not there runs fontconfig's alias
// substitution, which costs a quarter of the start-up; one look at the installed list does not.
bool installed(const QString &family)
{
    static const QSet<QString> names = [] {
        QSet<QString> names;
        const QStringList families = QFontDatabase::families();
        for (const QString &name : families)
            names.insert(name.toCaseFolded());
        return names;
    }();
    return names.contains(family.toCaseFolded());
}

namespace {

QString firstInstalled(std::initializer_list<const char16_t *> families)
{
    for (const char16_t *family : families) {
        const QString name = QString::fromUtf16(family);
        if (installed(name))
            return name;
    }
    return QString::fromUtf16(*std::prev(families.end()));
}

} // namespace

// The faces of the original system first, then what each platform ships with Japanese glyphs
// (Windows: MS Gothic under its English name, Yu Gothic / Meiryo; macOS: Hiragino, Osaka), IPA
// last: through fontconfig elsewhere, and the name kept when nothing matches.
#if defined(Q_OS_WIN)
#define RK24_GOTHICS u"MS Gothic", u"Yu Gothic", u"Meiryo",
#define RK24_MINCHOS u"MS Mincho", u"Yu Mincho",
#define RK24_PGOTHICS u"MS PGothic", u"Yu Gothic UI", u"Meiryo UI",
#elif defined(Q_OS_MACOS)
#define RK24_GOTHICS u"Hiragino Kaku Gothic ProN", u"Hiragino Sans", u"Osaka",
#define RK24_MINCHOS u"Hiragino Mincho ProN", u"Osaka",
#define RK24_PGOTHICS u"Hiragino Kaku Gothic ProN", u"Hiragino Sans", u"Osaka",
#else
#define RK24_GOTHICS
#define RK24_MINCHOS
#define RK24_PGOTHICS
#endif

QString gothicFamily()
{
    static const QString family = firstInstalled({u"ＭＳ ゴシック", RK24_GOTHICS u"IPAGothic"});
    return family;
}

QString minchoFamily()
{
    static const QString family = firstInstalled({u"ＭＳ 明朝", RK24_MINCHOS u"IPAMincho"});
    return family;
}

QString pGothicFamily()
{
    static const QString family = firstInstalled({u"ＭＳ Ｐゴシック", RK24_PGOTHICS u"IPAPGothic"});
    return family;
}

QString numberFamily()
{
    static const QString family = firstInstalled({u"K_NumC2", RK24_GOTHICS u"IPAGothic"});
    return family;
}

QString resolveFamily(const QString &requested)
{
    if (requested == QStringLiteral("ＭＳ ゴシック"))
        return gothicFamily();
    if (requested == QStringLiteral("ＭＳ 明朝"))
        return minchoFamily();
    if (requested == QStringLiteral("ＭＳ Ｐゴシック"))
        return pGothicFamily();
    if (requested == QStringLiteral("K_NumC2"))
        return numberFamily();
    return requested;
}

QFont font(const QString &requested, double pointSize, bool bold)
{
    QFont f(resolveFamily(requested));
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

std::thread warmUpInBackground()
{
    // Parsing the configuration files takes longer than anything else before the first window;
    // the same work Qt's font list would start with, done while the application connects.
#ifdef RK24_HAVE_FONTCONFIG
    return std::thread([] { FcInit(); });
#else
    return std::thread([] {});
#endif
}

} // namespace Fonts
