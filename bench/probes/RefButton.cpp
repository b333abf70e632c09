// SPDX-License-Identifier: MIT
// The reference for a click: a bare Qt button that recolours a label as wide as a row of fare
// cells, so the probe polls a region of the same size.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("ref-button"));
    window.resize(520, 110);
    auto *button = new QPushButton(QStringLiteral("送り"), &window);
    button->setGeometry(10, 10, 46, 50);
    auto *label = new QLabel(&window);
    label->setGeometry(10, 70, 492, 29);
    label->setAutoFillBackground(true);
    bool lit = false;
    QObject::connect(button, &QPushButton::clicked, label, [label, &lit] {
        lit = !lit;
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, lit ? QColor(255, 160, 0) : QColor(40, 40, 40));
        label->setPalette(palette);
    });
    window.show();
    return app.exec();
}
