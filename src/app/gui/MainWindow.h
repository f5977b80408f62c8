#pragma once
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include "host/window/MainWindowView.h"
#include "host/window/View.h"

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace host {
class TfrmMAIN000;
}

namespace gui {

// A status bar panel that paints itself the way the suite's owner-drawn panels look: the
// fill and font of its status word, and its picture 6 pixels in and 2 down.
class StatusPanel : public QLabel {
public:
    StatusPanel(const QString& text, int width, bool ownerDrawn, QWidget* parent);
    void setStatusWord(const std::string& word) { statusWord_ = word; update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool ownerDrawn_;
    std::string statusWord_;
};

// The main window. It draws what the window logic sets and hands every event to it; it
// holds no behaviour of its own.
class MainWindow : public QMainWindow, public host::View, public host::MainWindowView {
public:
    MainWindow();
    void attach(host::TfrmMAIN000* form) { form_ = form; }

    // host::View
    void appendLog(const std::string& line) override;
    void showSystemError(const host::SystemErrorReport& report) override;
    void showMessage(const std::string& text) override;
    void processMessages() override;
    void setCursor(host::CursorShape shape) override;

    // host::MainWindowView
    void setLabel(host::MainLabel label, const std::string& text) override;
    void setButtonVisible(host::MainButton button, bool visible) override;
    void setStatusPanel(int panel, const std::string& text) override;
    void setHeaderHeight(int pixels) override;
    void setCategoryPanelVisible(bool visible) override;
    void setApplicationTitle(const std::string& title) override;
    void setTimerInterval(int milliseconds) override;
    void setTimerEnabled(bool enabled) override;
    void closeWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* label(host::MainLabel which) const;
    QPushButton* button(host::MainButton which) const;

    host::TfrmMAIN000* form_ = nullptr;
    QFrame* pnlHeader_;
    QFrame* pnlSvrCategory_;
    QLabel* lblSvrCategory_;
    QLabel* lblCompanyCnt_;
    QLabel* lblCO_;
    QLabel* lblCOName_;
    QPlainTextEdit* memNotes_;
    QPushButton* btnStart_;
    QPushButton* btnStop_;
    QPushButton* btnClose_;
    QLabel* lblGlobal_;
    QLabel* lblTimeStarted_;
    StatusPanel* panels_[3];
    QTimer* MainTimer_;
};

}  // namespace gui
