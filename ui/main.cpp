/*
 * Builds the application from the program path, creates its two forms, and exits with what Run
 * returns.
 */
#include "TApplication.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int, char** argv)
{
    ruvello::TApplication::CommandLine commandLine(argv[0]);
    ruvello::TApplication application(commandLine);
    application.SetTitle(QStringLiteral("Ruvello"));
    ruvello::Form1 = application.CreateForm<ruvello::TForm1>();
    ruvello::AboutBox = application.CreateForm<ruvello::TAboutBox>();
    return application.Run();
}
