// SPDX-License-Identifier: MIT
// The classic look holds on a dark desktop: the style brings its own palette.
#include "app/ApplicationLook.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

// Checks that applyApplicationLook() replaces a dark application palette with the style's own
// light one, and that Qt's built-in texts come out in Japanese. The dark palette is set before the
// call, and the colours are then read from a real message box. Both tests change application-wide
// state and do not put it back.
QPalette darkPalette()
{
    // QPalette derives the roles that are not set below from these two colours.
    QPalette p(Qt::white, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::ButtonText, Qt::white);
    return p;
}

bool readable(const QColor &text, const QColor &back)
{
    // Lightness runs from 0 to 255. Black on a grey of 192 passes, black on a grey of 128 gives
    // exactly 128 and fails.
    return std::abs(text.lightness() - back.lightness()) > 128;
}

TEST(ApplicationLook, DarkDesktopPaletteGivesWayToTheClassicOne)
{
    QApplication::setPalette(darkPalette());
    applyApplicationLook();

    QMessageBox box(QMessageBox::Question, QStringLiteral("ルミカドの終了確認"),
                    QStringLiteral("ルミカドを終了しますか？"), QMessageBox::Yes | QMessageBox::No);
    box.ensurePolished();
    const QPalette p = box.palette();
    // The dark window colour has a lightness of 48, so it cannot pass here.
    EXPECT_GT(p.color(QPalette::Window).lightness(), 160);
    EXPECT_TRUE(readable(p.color(QPalette::WindowText), p.color(QPalette::Window)));
    EXPECT_TRUE(readable(p.color(QPalette::ButtonText), p.color(QPalette::Button)));
    EXPECT_TRUE(readable(p.color(QPalette::Text), p.color(QPalette::Base)));
    EXPECT_EQ(QApplication::style()->standardPalette().color(QPalette::Window),
              p.color(QPalette::Window));

    // はい before いいえ, as on the classic system, whatever order the desktop prefers.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_DialogButtonLayout),
              int(QDialogButtonBox::WinLayout));
    // The buttons get their final places when the box is shown, so positions are compared only
    // after this.
    box.show();
    const QAbstractButton *yes = box.button(QMessageBox::Yes);
    const QAbstractButton *no = box.button(QMessageBox::No);
    EXPECT_LT(yes->mapTo(&box, QPoint()).x(), no->mapTo(&box, QPoint()).x());
}

} // namespace

// Qt's own dialogs speak the program's language once Qt's translations are installed.
TEST(ApplicationLook, QtsOwnTextsAreJapanese)
{
    // The translations come in a package of their own, so their absence skips the test instead of
    // failing it.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm"))
        GTEST_SKIP() << "Qt's translations (qt6-translations-l10n) are not installed";
    applyApplicationLook();
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"),
              QStringLiteral("ファイル名(&N):"));
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    // Only the start is compared, which leaves room for an access key after the word.
    EXPECT_TRUE(
        box.button(QDialogButtonBox::Cancel)->text().startsWith(QStringLiteral("キャンセル")))
        << box.button(QDialogButtonBox::Cancel)->text().toStdString();
}
