#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QGroupBox;
class QPushButton;

namespace gui {

// The System Error dialog. Its fields are set before it is shown and copied into the
// controls when it appears; "Close" or Enter closes it.
class TfrmCMN001 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCMN001(QWidget* parent = nullptr);

    QString xMessage, xComment, xPrgName, xRoutine, xErrorNo, xLogMsg, xVersion;

    // Without a comment the suggestions panel goes and the dialog is 320 pixels high.
    void hideSuggestions();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTextEdit* memMessage_;
    QLineEdit* edtErrorNo_;
    QLineEdit* edtPrgName_;
    QLineEdit* edtRoutine_;
    QLineEdit* edtLogMsg_;
    QGroupBox* pnlSuggestions_;
    QPlainTextEdit* memComment_;
    QLabel* stsVersion_;
};

// The suite's carriage-return line breaks as the toolkit's line feeds.
QString toDisplayText(const std::string& text);

}  // namespace gui
