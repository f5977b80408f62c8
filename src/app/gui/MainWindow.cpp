/*
 * Builds the main window and connects it in both directions to the logic object given to attach.
 * Clicks, timer ticks and close requests go to form_, while the logic calls back through the view
 * methods to change labels, buttons, panels, the log and the timer. Until attach is called, form_
 * is null: clicks and ticks do nothing and a close is simply accepted. Dialogs and processMessages
 * run the event loop inside a call, so the logic can be entered again before that call returns.
 */
#include "app/gui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "app/gui/Images.h"
#include "app/gui/SystemErrorDialog.h"
#include "host/window/Log.h"
#include "host/window/MAIN000.h"
#include "host/window/WindowHelpers.h"

namespace gui {

namespace {

// The parent owns the label, so nobody deletes it by hand. Callers pass only the horizontal
// alignment; vertical centring is added here.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, Qt::Alignment align = Qt::AlignLeft) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumHeight(33);
    return b;
}

}  // namespace

StatusPanel::StatusPanel(const QString& text, int width, bool ownerDrawn, QWidget* parent)
    : QLabel(text, parent), ownerDrawn_(ownerDrawn) {
    // The width is fixed, so a longer text does not widen the panel and push its neighbours along.
    setFixedWidth(width);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
}

// An owner-drawn panel skips QLabel's painting altogether, so fill, picture and text must all be
// drawn here, and in that order, or the fill would cover the rest.
void StatusPanel::paintEvent(QPaintEvent* event) {
    if (!ownerDrawn_) {
        QLabel::paintEvent(event);
        return;
    }
    // The look is worked out from the status word on every paint, so a new word needs only a
    // repaint to show.
    const host::StatusPanelLook look = host::sfg_DrawStatusPanel(statusWord_);
    QPainter p(this);
    QFont f = font();
    f.setPointSize(look.fontSize);
    p.setFont(f);
    if (look.recolour) {
        p.fillRect(rect(), QColor(look.fillRed, look.fillGreen, look.fillBlue));
        p.setPen(QColor(look.fontRed, look.fontGreen, look.fontBlue));
    } else {
        // Without recolouring nothing is filled, and the text takes the palette's normal colour.
        p.setPen(palette().color(QPalette::WindowText));
    }
    // The picture keeps the same margin above and below, within 8 to 16 pixels. With imageTop 2, a
    // height of 20 gives 16, a height of 10 gives 6 raised to 8, and a height of 40 gives 36 cut
    // to 16.
    const int side = qMax(8, height() - 2 * look.imageTop);
    const int imageSide = qMin(side, 16);
    p.drawPixmap(look.imageLeft, look.imageTop, imageListIcon(look.image).pixmap(imageSide, imageSide));
    // Text starts 4 pixels after the picture: with imageLeft 6 and a 16 pixel picture, at 26.
    QRect textRect = rect().adjusted(look.imageLeft + imageSide + 4, 0, 0, 0);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
}

// Every widget gets a parent here or through its layout, so Qt deletes them with the window and
// the member pointers stay plain. The pointers have no initial values, so each must be set before
// the constructor ends.
MainWindow::MainWindow() {
    setObjectName("frmMAIN000");
    setWindowTitle("TOLMSVR");
    resize(385, 430);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    pnlHeader_ = new QFrame(central);
    pnlHeader_->setObjectName("pnlHeader");
    pnlHeader_->setFrameShape(QFrame::StyledPanel);
    pnlHeader_->setFixedHeight(81);
    auto* header = new QVBoxLayout(pnlHeader_);
    header->setContentsMargins(4, 1, 4, 1);
    header->setSpacing(0);
    pnlSvrCategory_ = new QFrame(pnlHeader_);
    pnlSvrCategory_->setObjectName("pnlSvrCategory");
    pnlSvrCategory_->setFixedHeight(43);
    auto* category = new QVBoxLayout(pnlSvrCategory_);
    category->setContentsMargins(0, 0, 0, 0);
    category->setSpacing(0);
    lblSvrCategory_ = makeLabel(pnlSvrCategory_, "lblSvrCategory", "Server Category:");
    lblCompanyCnt_ = makeLabel(pnlSvrCategory_, "lblCompanyCnt", "No.of.Companies:");
    // Copied from a label so that only the weight differs from the default font; the same copy
    // later serves lblCOName_ and lblGlobal_.
    QFont bold = lblSvrCategory_->font();
    bold.setBold(true);
    lblSvrCategory_->setFont(bold);
    category->addWidget(lblSvrCategory_);
    category->addWidget(lblCompanyCnt_);
    header->addWidget(pnlSvrCategory_);
    lblCO_ = makeLabel(pnlHeader_, "lblCO", "Processing:");
    lblCOName_ = makeLabel(pnlHeader_, "lblCOName", "CO", Qt::AlignHCenter);
    lblCOName_->setFont(bold);
    header->addWidget(lblCO_);
    header->addWidget(lblCOName_);
    layout->addWidget(pnlHeader_);

    memNotes_ = new QPlainTextEdit(central);
    memNotes_->setObjectName("memNotes");
    memNotes_->setReadOnly(true);
    // Long entries scroll sideways instead of wrapping.
    memNotes_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memNotes_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memNotes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The oldest line goes as each line past the bound comes (one block a line: every entry is
    // one line), at the cost of one block, never of the whole text.
    memNotes_->setMaximumBlockCount(static_cast<int>(host::LogWindowLines));
    layout->addWidget(memNotes_, 1);

    auto* buttons = new QFrame(central);
    buttons->setObjectName("AdvPanel1");
    buttons->setFrameShape(QFrame::StyledPanel);
    buttons->setFixedHeight(55);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(8, 4, 8, 4);
    btnStart_ = makeButton(buttons, "btnStart", " &Start");
    btnStop_ = makeButton(buttons, "btnStop", " &Stop");
    btnClose_ = makeButton(buttons, "btnClose", "  &Close ");
    // The window opens in the stopped state, with Start showing and Stop hidden, until the logic
    // changes it through setButtonVisible.
    btnStop_->hide();
    btnStart_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    btnStop_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    btnClose_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    row->addWidget(btnStart_);
    row->addWidget(btnStop_);
    auto* middle = new QVBoxLayout();
    middle->setSpacing(0);
    lblGlobal_ = makeLabel(buttons, "lblGlobal", "GLOBAL", Qt::AlignHCenter);
    lblGlobal_->setFont(bold);
    lblTimeStarted_ = makeLabel(buttons, "lblTimeStarted", "Time Started : 00:00:00", Qt::AlignHCenter);
    middle->addWidget(lblGlobal_);
    middle->addWidget(lblTimeStarted_);
    // The stretch of 1 gives the middle column all spare width, which keeps Close at the right
    // edge.
    row->addLayout(middle, 1);
    row->addWidget(btnClose_);
    layout->addWidget(buttons);

    auto* bar = new QStatusBar(this);
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    // The array position is the panel number that setStatusPanel takes. Only panels 1 and 2 paint
    // themselves.
    panels_[0] = new StatusPanel("MAIN000", 70, false, bar);
    panels_[1] = new StatusPanel("Interval : 999 seconds", 170, true, bar);
    panels_[2] = new StatusPanel("Version : 9.9.9.1", 120, true, bar);
    for (int i = 0; i < 3; ++i) {
        panels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
        bar->addWidget(panels_[i]);
    }
    setStatusBar(bar);

    MainTimer_ = new QTimer(this);
    MainTimer_->setObjectName("MainTimer");
    // Sets the interval without starting the timer; ticks begin with setTimerEnabled(true).
    MainTimer_->setInterval(5000);
    connect(MainTimer_, &QTimer::timeout, this, [this] {
        // form_ is read when the event fires, not when the connection is made, so attaching after
        // construction is enough.
        if (form_) form_->MainTimerTimer();
    });
    connect(btnStart_, &QPushButton::clicked, this, [this] {
        if (form_) form_->btnStartClick();
    });
    connect(btnStop_, &QPushButton::clicked, this, [this] {
        if (form_) form_->btnStopClick();
    });
    connect(btnClose_, &QPushButton::clicked, this, [this] {
        if (form_) form_->btnCloseClick();
    });

    // Centres the window on the area left free by taskbars. At 385 by 430 the corner lies 192 left
    // of and 215 above the centre. With no screen, the position is left to the system.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void MainWindow::appendLog(const std::string& line) { memNotes_->appendPlainText(toDisplayText(line)); }

void MainWindow::showSystemError(const host::SystemErrorReport& report) {
    // The dialog lives on the stack and exec blocks until it is dismissed, so the calling logic
    // waits too. Timer events are still delivered meanwhile.
    TfrmCMN001 dialog(this);
    dialog.xMessage = toDisplayText(report.xMessage);
    dialog.xComment = toDisplayText(report.xComment);
    dialog.xPrgName = QString::fromStdString(report.xPrgName);
    dialog.xRoutine = QString::fromStdString(report.xRoutine);
    dialog.xErrorNo = QString::fromStdString(report.xErrorNo);
    dialog.xLogMsg = QString::fromStdString(report.xLogMsg);
    dialog.xVersion = QString::fromStdString(report.xVersion);
    if (!report.showSuggestions) dialog.hideSuggestions();
    dialog.exec();
}

void MainWindow::showMessage(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, "Error", toDisplayText(text), QMessageBox::Ok, this);
    box.setObjectName("msgBox");
    box.exec();
}

// Handles pending events before returning, so a click on Stop or Close can run its handler in the
// middle of the caller's step.
void MainWindow::processMessages() { QCoreApplication::processEvents(); }

void MainWindow::setCursor(host::CursorShape shape) {
    // Qt keeps override cursors on a stack; unwinding it completely restores the normal pointer
    // however many were pushed.
    if (shape == host::CursorShape::Arrow) {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        return;
    }
    const Qt::CursorShape qt = shape == host::CursorShape::Busy   ? Qt::WaitCursor
                               : shape == host::CursorShape::Hand ? Qt::PointingHandCursor
                                                                  : Qt::BusyCursor;
    // Replacing the top entry instead of pushing another keeps repeated calls from deepening the
    // stack.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(qt));
    else
        QApplication::setOverrideCursor(QCursor(qt));
}

QLabel* MainWindow::label(host::MainLabel which) const {
    switch (which) {
        case host::MainLabel::lblSvrCategory: return lblSvrCategory_;
        case host::MainLabel::lblCompanyCnt: return lblCompanyCnt_;
        case host::MainLabel::lblCO: return lblCO_;
        case host::MainLabel::lblCOName: return lblCOName_;
        case host::MainLabel::lblGlobal: return lblGlobal_;
        case host::MainLabel::lblTimeStarted: return lblTimeStarted_;
    }
    // Reached only by a value outside the enumeration; returning a real label lets setLabel use
    // the result without a null check.
    return lblCO_;
}

QPushButton* MainWindow::button(host::MainButton which) const {
    switch (which) {
        case host::MainButton::btnStart: return btnStart_;
        case host::MainButton::btnStop: return btnStop_;
        case host::MainButton::btnClose: return btnClose_;
    }
    return btnClose_;
}

void MainWindow::setLabel(host::MainLabel which, const std::string& text) {
    label(which)->setText(QString::fromStdString(text));
}

void MainWindow::setButtonVisible(host::MainButton which, bool visible) { button(which)->setVisible(visible); }

void MainWindow::setStatusPanel(int panel, const std::string& text) {
    // Panel numbers outside 0 to 2 are ignored.
    if (panel >= 0 && panel < 3) panels_[panel]->setText(QString::fromStdString(text));
}

void MainWindow::setHeaderHeight(int pixels) { pnlHeader_->setFixedHeight(pixels); }

void MainWindow::setCategoryPanelVisible(bool visible) { pnlSvrCategory_->setVisible(visible); }

void MainWindow::setApplicationTitle(const std::string& title) {
    // Changes the name held for the whole application; the title set in the constructor stays as
    // it is.
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(title));
}

void MainWindow::setTimerInterval(int milliseconds) { MainTimer_->setInterval(milliseconds); }

void MainWindow::setTimerEnabled(bool enabled) {
    // Starting a running QTimer restarts its interval, so repeated enabling postpones the next
    // tick.
    if (enabled)
        MainTimer_->start();
    else
        MainTimer_->stop();
}

void MainWindow::closeWindow() {
    // Queued: the logic may ask from inside a close event or a button's handler.
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Once the logic is closed, the event goes through without calling Close again, which lets the
    // close() queued by closeWindow finish.
    if (!form_ || form_->closed()) {
        event->accept();
        return;
    }
    form_->Close();
    // Asked again because Close may finish at once or be put off.
    if (form_->closed())
        event->accept();
    else
        event->ignore();  // a tick is running: the close follows when it returns
}

}  // namespace gui
