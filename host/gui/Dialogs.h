// The desktop host's dialogs: the source file name, one line of input for a
// running script, the font and text colour of the output, and the About box.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>

class QComboBox;
class QFontDialog;
class QLabel;
class QLineEdit;

// "New File Name:": one line for the name of the source file to run.
class NewFileNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewFileNameDialog(QWidget* parent = nullptr);
    QLineEdit* Edit() const { return edit_; }
    // What the edit holds after OK, empty after Cancel.
    QString Name() const;

private:
    QLineEdit* edit_;
};

// "Input Data": the line a running script reads; empty after Cancel.
class InputDataDialog : public QDialog {
    Q_OBJECT
public:
    explicit InputDataDialog(const QString& pending, QWidget* parent = nullptr);
    QLineEdit* Edit() const { return edit_; }
    QLabel* Prompt() const { return prompt_; }
    QString Text() const;

    // Shows the dialog modally and returns the answer.
    static QString Ask(const QString& pending, QWidget* parent);

private:
    QLabel* prompt_;
    QLineEdit* edit_;
};

// The font dialog with the colour choice that the output also takes.
class FontColourDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontColourDialog(QWidget* parent = nullptr);
    QFontDialog* FontChooser() const { return fontChooser_; }
    QComboBox* ColourChooser() const { return colours_; }
    QFont SelectedFont() const;
    QColor SelectedColour() const;

private:
    void colourActivated(int index);

    QFontDialog* fontChooser_;
    QComboBox* colours_;
};

// "About Tolvane".
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};
