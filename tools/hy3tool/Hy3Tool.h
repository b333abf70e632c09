// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// The hy3tool command line: import, export, check, tape, speak and gtfs. Exit codes as a Unix tool:
// 0 done, 1 problems found in the input (or it could not be read or written), 2 usage error.
// "-" is standard input where a file is read and standard output where one is written.
// Standard output that cannot be written is a problem (1) for every command.
class Hy3Tool
{
public:
    enum Exit
    {
        Ok = 0,
        Problems = 1,
        Usage = 2
    };

    Hy3Tool(QTextStream &out, QTextStream &err) : m_out(out), m_err(err) {}

    // args without the program name.
    int run(const QStringList &args);

    static QString usage();
    static QString version();
    // One command's part of the usage; empty for a command without one here.
    static QString commandHelp(const QString &command);

private:
    int runCommand(const QStringList &args);
    int importCsv(const QStringList &args);
    int exportCsv(const QStringList &args);
    int check(const QStringList &args);
    int tape(const QStringList &args);
    int speak(const QStringList &args);
    int gtfs(const QStringList &args);

    int usageError(const QString &message);

    QTextStream &m_out;
    QTextStream &m_err;
};
