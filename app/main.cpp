/*
 * Creates the QApplication first, since the argument list and the player's windows depend on it.
 */
#include "app/command_line_text.h"
#include "app/player_app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CPlayerApp app(JoinCommandLine(QApplication::arguments().mid(1)));
    app.InitInstance();
    return app.ExitInstance();
}
