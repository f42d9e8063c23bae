// The program: start-up, then the main window until it is closed.
#include <QApplication>
#include <QLabel>

#include "helper/utils.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel w(QString::fromUtf8("Rariro字帖"));
    w.resize(1000, 650);
    w.show();
    return app.exec();
}
