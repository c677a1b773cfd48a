#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ruvello {

class TImage;
class TPanel;

// The About box: product name, version and a notice, closed with OK.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    TPanel* Panel1;
    TImage* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Notice;
    QPushButton* OKButton;

    // Centred on the screen of the window it is opened over, each time it
    // is shown; its top left corner on that screen where it is larger.
    void setVisible(bool visible) override;
};

// The About box, created hidden at start-up.
inline TAboutBox* AboutBox = nullptr;

} // namespace ruvello
