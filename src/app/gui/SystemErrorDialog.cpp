/*
 * Builds the modal error report window and fills it with the texts its caller has put in the
 * public x fields. The constructor lays out empty controls, and showEvent copies the fields into
 * them, so a field changed while the window is visible has no effect until the next show.
 * hideSuggestions is meant for the time before showing, since showEvent centres the window by the
 * size it has at that moment. The controls belong to their Qt parents, so the class deletes
 * nothing itself.
 */
#include "app/gui/SystemErrorDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/gui/Images.h"

namespace gui {

// The pair must be replaced before the lone carriage return: in the other order "\r\n" would
// become two line feeds and show an empty line. "a\r\nb\rc" becomes "a\nb\nc". The input is read
// as UTF-8, which is what fromStdString expects.
QString toDisplayText(const std::string& text) {
    QString s = QString::fromStdString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

namespace {

// The field belongs to parent, so callers keep a plain pointer and must not delete it. Read-only
// rather than disabled, so the user can still select and copy the text.
QLineEdit* readOnlyField(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

// A stretch of 0 keeps the panel at the width of its text; a larger one shares out the bar's spare
// width. The returned label matters just for a panel whose text changes later.
QLabel* statusPanel(QStatusBar* bar, const char* name, const QString& text, int stretch) {
    auto* l = new QLabel(text, bar);
    l->setObjectName(name);
    bar->addWidget(l, stretch);
    return l;
}

}  // namespace

TfrmCMN001::TfrmCMN001(QWidget* parent) : QDialog(parent) {
    setObjectName("frmCMN001");
    setWindowTitle("System Error");
    // No title-bar buttons: the report is closed with its own Close button (or Enter).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(559, 411);

    // No margins here, so the status bar reaches the window's edges; the body layout brings its
    // own margin of 8.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new QHBoxLayout();
    body->setContentsMargins(8, 8, 8, 8);
    outer->addLayout(body, 1);

    auto* picture = new QLabel(this);
    picture->setObjectName("imgPicture");
    picture->setPixmap(systemErrorPicture().pixmap(64, 64));
    picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    picture->setFixedWidth(80);
    body->addWidget(picture);

    auto* right = new QVBoxLayout();
    body->addLayout(right, 1);

    memMessage_ = new QTextEdit(this);
    memMessage_->setObjectName("memMessage");
    memMessage_->setReadOnly(true);
    memMessage_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The control's font is copied, changed and set back, so family and size stay those of the
    // control and just the weight differs.
    QFont bold = memMessage_->font();
    bold.setBold(true);
    memMessage_->setFont(bold);
    memMessage_->setFixedHeight(110);
    right->addWidget(memMessage_);

    auto* details = new QFrame(this);
    details->setObjectName("pnlDetails");
    details->setFrameShape(QFrame::StyledPanel);
    auto* form = new QFormLayout(details);
    edtErrorNo_ = readOnlyField(details, "edtErrorNo");
    edtPrgName_ = readOnlyField(details, "edtPrgName");
    edtRoutine_ = readOnlyField(details, "edtRoutine");
    edtLogMsg_ = readOnlyField(details, "edtLogMsg");
    form->addRow("Error Number", edtErrorNo_);
    form->addRow("Program Name", edtPrgName_);
    form->addRow("Routine", edtRoutine_);
    form->addRow("Log Message", edtLogMsg_);
    right->addWidget(details);

    // Kept as a member because hideSuggestions hides the whole group, and memComment_ goes with it
    // as its child.
    pnlSuggestions_ = new QGroupBox("Suggestions / Solutions", this);
    pnlSuggestions_->setObjectName("pnlSuggestions");
    auto* sug = new QVBoxLayout(pnlSuggestions_);
    memComment_ = new QPlainTextEdit(pnlSuggestions_);
    memComment_->setObjectName("memComment");
    memComment_->setReadOnly(true);
    sug->addWidget(memComment_);
    right->addWidget(pnlSuggestions_, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("btnClose");
    close->setDefault(true);  // Enter closes the report
    close->setAutoDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    right->addLayout(buttons);

    auto* bar = new QStatusBar(this);
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    statusPanel(bar, "stsUnit", "CMN001", 0);
    // The one panel that takes the stretch and the one whose pointer is kept: showEvent rewrites
    // its text with the version.
    stsVersion_ = statusPanel(bar, "stsVersion", "Version : ", 1);
    statusPanel(bar, "stsTitle", "System Error", 0);
    outer->addWidget(bar);
}

// The height drops from 411 to 320, the 91 pixels given up by the panel. The size is fixed, so
// hiding the group alone would leave the window at its old height. The class has no call that
// brings the panel back.
void TfrmCMN001::hideSuggestions() {
    pnlSuggestions_->hide();
    setFixedSize(559, 320);
}

void TfrmCMN001::showEvent(QShowEvent* event) {
    memMessage_->setPlainText(xMessage);
    // setAlignment works on the paragraphs the selection touches, so without selecting everything
    // a message of several lines would have one centred line.
    memMessage_->selectAll();
    memMessage_->setAlignment(Qt::AlignCenter);
    // The selection served the alignment alone. Clearing it avoids showing the message
    // highlighted, and moving to the start makes a long message open at its first line.
    QTextCursor c = memMessage_->textCursor();
    c.clearSelection();
    c.movePosition(QTextCursor::Start);
    memMessage_->setTextCursor(c);
    memComment_->setPlainText(xComment);
    edtErrorNo_->setText(xErrorNo);
    edtPrgName_->setText(xPrgName);
    edtRoutine_->setText(xRoutine);
    edtLogMsg_->setText(xLogMsg);
    stsVersion_->setText("Version : " + xVersion);
    QDialog::showEvent(event);
    // move places the top left corner, hence half the size is taken from the screen's centre: 279
    // across, and 205 down at full height or 160 without suggestions. With no screen known the
    // position is left to the system.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

}  // namespace gui
