// SPDX-License-Identifier: MIT
#include "platform/QtResLib.h"

#include "platform/dialogs/DatePickerDialog.h"
#include "platform/dialogs/DigitSettingsDialog.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSysInfo>
#include <algorithm>

// Shows the resource library's dialogs and turns their results into the integers and records that
// callers of IResLib use. The digit, date and colour calls fill a dialog from the caller's
// arguments, run it, and write back only on OK, so a cancel leaves those arguments as they were.
// The static helpers convert paths, filters, colours, dates and the system's name and keep no
// state. The RK4 calls go straight to m_ticketHost.
int32_t QtResLib::Call_dlg100(QWidget *owner, int16_t Keta, int16_t &ZeroMode, int16_t &Shift,
                              int16_t &FillZero)
{
    DigitSettingsDialog dialog(Keta, ZeroMode, Shift, FillZero, owner);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    ZeroMode = dialog.zeroMode();
    Shift = dialog.shift();
    FillZero = dialog.fillZero();
    return 1;
}

void QtResLib::Call_dlg110(QWidget *owner, int32_t, const QString &text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("バージョン情報"), text,
                    QMessageBox::Ok, owner);
    // The text carries the executable's name, which may be anything.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

int32_t QtResLib::Call_dlg111(QWidget *owner, SystemTime &SetDate)
{
    // A record that holds no real date, such as one of all zeros, opens the picker on today.
    const QDate given(SetDate.wYear, SetDate.wMonth, SetDate.wDay);
    DatePickerDialog dialog(given.isValid() ? given : QDate::currentDate(), owner);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    fillSystemTime(dialog.date(), SetDate);
    return 1;
}

QString QtResLib::Rk3FileDlg(QWidget *owner, int32_t, const QString &Filter, const QString &initial,
                             const QString &Title)
{
    // Qt separates name filters with ";;". The flags argument has no effect here.
    return QFileDialog::getOpenFileName(owner, Title, startAt(initial),
                                        nameFilters(Filter).join(";;"));
}

QString QtResLib::Rk3FolderDlg(QWidget *owner, const QString &Prompt, const QString &start)
{
    return QFileDialog::getExistingDirectory(owner, Prompt, startAt(start));
}

QString QtResLib::startAt(const QString &path)
{
    // A path of blanks counts as empty too; the empty result leaves the starting folder to Qt's
    // dialog.
    if (path.trimmed().isEmpty())
        return {};
    QFileInfo info(QDir::fromNativeSeparators(path));
    if (info.exists())
        return info.absoluteFilePath();
    // A file or folder since moved: its nearest folder still there.
    QString dir = info.absolutePath();
    // Climbs one level at a time. For "/a/b/c.txt" with only "/a" present, dir goes from "/a/b" to
    // "/a" and stops there. A root is its own parent, so up == dir ends the climb when not even
    // the root exists, as with a drive that is gone.
    while (!QFileInfo(dir).isDir()) {
        const QString up = QFileInfo(dir).path();
        if (up == dir)
            return {};
        dir = up;
    }
    return dir;
}

int32_t QtResLib::Rk3ChooseColor(QWidget *owner, uint32_t &Color, CustColors &custColors)
{
    // Qt keeps 16 custom colours; the 17th slot of the block is carried along untouched.
    const int shared = std::min<int>(QColorDialog::customCount(), int(custColors.size()));
    // Qt's custom colours are static and shared by the whole program, so the caller's block is
    // loaded into them before the dialog is built.
    for (int i = 0; i < shared; ++i)
        QColorDialog::setCustomColor(i, toQColor(custColors[size_t(i)]));

    QColorDialog dialog(toQColor(Color), owner);
    dialog.setWindowTitle(QStringLiteral("色の設定"));
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    Color = toColorRef(dialog.selectedColor());
    // Read back after OK only: colours the user defined before a cancel do not reach the caller's
    // block.
    for (int i = 0; i < shared; ++i)
        custColors[size_t(i)] = toColorRef(QColorDialog::customColor(i));
    return 1;
}

QString QtResLib::GetOsInfo()
{
    return osNameFor(QSysInfo::productType(), QSysInfo::kernelVersion(),
                     QSysInfo::prettyProductName());
}

int32_t QtResLib::RK4_GetPlgInfo(const QString &PluginFile, PlgInfo &Info)
{
    return m_ticketHost.getPlgInfo(PluginFile, Info);
}

void QtResLib::RK4_SetPlgComment(const QString &PluginFile, QPlainTextEdit *EditWnd)
{
    m_ticketHost.setPlgComment(PluginFile, EditWnd);
}

void QtResLib::RK4_SetCorpAddList(const QString &PluginFile, QComboBox *ListWnd)
{
    m_ticketHost.setCorpAddList(PluginFile, ListWnd);
}

void QtResLib::RK4_DrawSeiriken(const QString &PluginFile, QPaintDevice *device, QString &Chimei,
                                const QString &date, const QString &time, int32_t KeitoNo,
                                int16_t SeiriNum, int16_t Stop, int16_t Corp)
{
    m_ticketHost.drawSeiriken(PluginFile, device, Chimei, date, time, KeitoNo, SeiriNum, Stop,
                              Corp);
}

QStringList QtResLib::nameFilters(const QString &Filter)
{
    const QStringList parts = Filter.split(QChar(u'\0'));
    QStringList filters;
    // Takes the parts two by two: "BMP\0*.bmp;*.dib\0\0" splits into "BMP", "*.bmp;*.dib" and two
    // empty parts, giving "BMP (*.bmp *.dib)". The empty description then ends the loop. The bound
    // i + 1 keeps a last description without a pattern from reading past the end.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts[i];
        if (description.isEmpty())
            break;
        const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
        if (patterns.isEmpty())
            break;
        filters.append(description + QStringLiteral(" (") + patterns + u')');
    }
    return filters;
}

QColor QtResLib::toQColor(uint32_t colorRef)
{
    // Red sits in the lowest byte: 0x000080FF gives red 255, green 128, blue 0. The top byte is
    // ignored.
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

uint32_t QtResLib::toColorRef(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // The reverse of toQColor: red 255, green 128, blue 0 become 0x000080FF. Alpha is dropped and
    // the top byte stays 0.
    return uint32_t(rgb.red()) | uint32_t(rgb.green()) << 8 | uint32_t(rgb.blue()) << 16;
}

QString QtResLib::osNameFor(const QString &productType, const QString &kernelVersion,
                            const QString &prettyName)
{
    // The dot in "6.0." keeps longer minor numbers out: "6.0.6002" matches, "6.1.7601" does not.
    const bool vista =
        productType == QLatin1String("windows") &&
        (kernelVersion == QLatin1String("6.0") || kernelVersion.startsWith(QLatin1String("6.0.")));
    return vista ? QStringLiteral("Windows Vista") : prettyName;
}

void QtResLib::fillSystemTime(const QDate &date, SystemTime &st)
{
    // Clearing the whole record first is what zeroes the time fields; nothing of the caller's old
    // record survives.
    st = SystemTime{};
    st.wYear = int16_t(date.year());
    st.wMonth = int16_t(date.month());
    st.wDay = int16_t(date.day());
    // QDate counts Monday as 1 to Sunday as 7; the remainder turns 7 into 0 and leaves 1 to 6 as
    // they are.
    st.wDayOfWeek = int16_t(date.dayOfWeek() % 7);
}
