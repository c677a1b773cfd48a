/*
 * Runs the floor window alone as an ordinary Qt program until closed.
 */
#include "FloorWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ruvello::floor::FloorWindow window;
    window.show();
    return app.exec();
}
