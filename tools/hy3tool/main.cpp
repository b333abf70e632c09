// SPDX-License-Identifier: MIT
#include "Hy3Tool.h"

#include <QCoreApplication>

// Runs Hy3Tool on the arguments after the program name and returns its result as the exit status.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return Hy3Tool(out, err).run(app.arguments().mid(1));
}
