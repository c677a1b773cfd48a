#pragma once

// The main window: two pages on one tab control.
//
// Size page: every change of the prototype field `orig` (a keystroke, a
// paste, an accepted calculator result) runs RxCalcEdit1Enter, which assigns
// the prototype size times each scale's factor to the seven scale fields.
// Enter in a scale field runs its key-down handler (zediKeyDown and its six
// siblings), which assigns the field's value times the scale's denominator to
// `orig`. If that changes `orig`'s text, `orig` raises its change event inside
// the assignment, so the forward conversion rewrites all seven fields before
// the key-down handler returns: the program's one re-entry.
//
// Speed page: every change of `origed` runs origedChange, which writes the
// model speed of each scale into its figure label.
//
// Values live only in the fields; every read goes through a field's text, so
// what flows between fields is the number as the user sees it. The window
// does no arithmetic of its own: it calls the conversion core.
//
// A field whose text does not parse cannot be left, not even for the other
// page: LeaveGuard refuses every route out with one message box.

#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>

class QLabel;
class QTabWidget;
class QToolButton;

namespace ruvello {

class FigureLabel;
class TImage;
class TRxCalcEdit;

class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;

    // Size page.
    TImage* Image1;
    QLabel* Label27;
    TRxCalcEdit* orig;
    QLabel* Label16;
    TRxCalcEdit* zedi;
    QLabel* Label17;
    TRxCalcEdit* nedi;
    QLabel* Label22;
    TRxCalcEdit* ttedi;
    QLabel* Label23;
    TRxCalcEdit* hoedi;
    QLabel* Label24;
    TRxCalcEdit* oedi;
    QLabel* Label25;
    TRxCalcEdit* iedi;
    QLabel* Label26;
    TRxCalcEdit* gedi;

    // Speed page.
    TImage* Image2;
    QLabel* Label1;
    TRxCalcEdit* origed;
    QLabel* Label2;
    QLabel* Label7;
    FigureLabel* Zed;
    QLabel* Label8;
    QLabel* Label3;
    FigureLabel* Ned;
    QLabel* Label9;
    QLabel* Label4;
    FigureLabel* TTed;
    QLabel* Label10;
    QLabel* Label5;
    FigureLabel* HOed;
    QLabel* Label11;
    QLabel* Label6;
    FigureLabel* Oed;
    QLabel* Label12;
    QLabel* Label20;
    FigureLabel* Ied;
    QLabel* Label14;
    QLabel* Label21;
    FigureLabel* Ged;
    QLabel* Label15;
    QToolButton* SpeedButton1;

    // Forward conversion, on every change of `orig`.
    void RxCalcEdit1Enter();

    // Back conversion on Enter in a scale field.
    void zediKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void nediKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void ttediKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void hoediKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void oediKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void iediKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void gediKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // Speed conversion, on every change of `origed`.
    void origedChange();

    // Shows the About box modally.
    void SpeedButton1Click();

    // Opens at the designed place, moved just enough to lie inside the
    // available area of its screen where it would not.
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // F1: the About box, over whatever popup is open.
    void helpKeyPressed();
    // Moves the window so that its frame lies inside the screen too, once a
    // window manager has framed it (`framed`: it has had its chance).
    void fitFrame(bool framed);
    void BuildSizePage();
    void BuildSpeedPage();
    void ConvertBack(std::size_t scale, int key);

    // The rows of both pages, in the order of the scale table.
    std::array<TRxCalcEdit*, 7> m_scaleFields{};
    std::array<FigureLabel*, 7> m_speedFigures{};
    bool m_frameToFit = false; // shown, and its frame not fitted yet
};

// The main window, created once at start-up.
inline TForm1* Form1 = nullptr;

} // namespace ruvello
