/*
 * Builds the desktop host's dialogs in code, each laid out from top to bottom with its buttons
 * last. The three that ask for something share one OK and Cancel row, wired to accept and reject.
 * The two line dialogs consult the dialog's result when they are read, so a cancelled one answers
 * with an empty string. The font dialog's getters do not look at the result, so its caller has to
 * check that exec() returned Accepted before using them.
 */
#include "host/gui/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "base/Host.h"
#include "base/Version.h"
#include "host/gui/TvlWMainDoc.h"

// The dialog is the parent of the button box and deletes it; the caller only has to put it into a
// layout.
static QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

NewFileNameDialog::NewFileNameDialog(QWidget* parent) : QDialog(parent), edit_(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("New File Name:"));
    edit_->setMaxLength(TvlWMainDoc::SOURCE_NAME_LIMIT);
    edit_->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(okCancel(this));
}

QString NewFileNameDialog::Name() const
{
    // result() starts at 0, which is Rejected, so a dialog that was never run also answers with an
    // empty name.
    return result() == Accepted ? edit_->text() : QString();
}

InputDataDialog::InputDataDialog(const QString& pending, QWidget* parent)
    : QDialog(parent), prompt_(new QLabel(pending, this)), edit_(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Input Data"));
    // The label would otherwise guess the format, and a prompt with tags in it would be drawn as
    // rich text.
    prompt_->setTextFormat(Qt::PlainText);
    prompt_->setVisible(!pending.isEmpty());
    edit_->setMaxLength(HOST_INPUT_LIMIT);
    edit_->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(edit_);
    layout->addWidget(okCancel(this));
}

QString InputDataDialog::Text() const
{
    return result() == Accepted ? edit_->text() : QString();
}

// exec() runs an event loop of its own until the dialog is closed, so timers and repaints go on
// meanwhile. The caller cannot tell Cancel from OK on an empty line.
QString InputDataDialog::Ask(const QString& pending, QWidget* parent)
{
    InputDataDialog dialog(pending, parent);
    dialog.exec();
    return dialog.Text();
}

namespace {
// The colours a font dialog with effects offers, by their usual names.
const struct {
    const char* name;
    QRgb rgb;
} standardColours[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000},  {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080},  {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},     {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
};

QPixmap swatch(const QColor& colour)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(colour);
    return pixmap;
}
}  // namespace

FontColourDialog::FontColourDialog(QWidget* parent)
    : QDialog(parent), fontChooser_(new QFontDialog(this)), colours_(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Font"));
    // The font chooser is a part of this dialog; its own buttons would close only itself.
    fontChooser_->setWindowFlags(Qt::Widget);
    // A native font dialog would be a window of the platform and could not sit in this layout.
    fontChooser_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    for (const auto& entry : standardColours) {
        // The table holds no alpha; fromRgb ignores it and makes the colour opaque.
        QColor colour = QColor::fromRgb(entry.rgb);
        colours_->addItem(QIcon(swatch(colour)), QString::fromLatin1(entry.name), colour);
    }
    // This entry carries no colour data and has to stay last, because colourActivated knows it by
    // its position.
    colours_->addItem(QStringLiteral("Other..."));
    // activated comes only from the user's choice, so the setCurrentIndex calls in the slot do not
    // call it again.
    connect(colours_, &QComboBox::activated, this, &FontColourDialog::colourActivated);

    auto* colourRow = new QHBoxLayout;
    auto* colourLabel = new QLabel(QStringLiteral("&Colour:"), this);
    colourLabel->setBuddy(colours_);
    colourRow->addWidget(colourLabel);
    colourRow->addWidget(colours_);
    colourRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fontChooser_);
    layout->addLayout(colourRow);
    layout->addWidget(okCancel(this));
}

void FontColourDialog::colourActivated(int index)
{
    if (index != colours_->count() - 1) return;
    QColor chosen = QColorDialog::getColor(SelectedColour(), this, QStringLiteral("Colour"),
                                           QColorDialog::DontUseNativeDialog);
    // An invalid colour means the picker was cancelled. Going to Black, entry 0, keeps "Other..."
    // from staying current without a colour.
    if (!chosen.isValid()) {
        colours_->setCurrentIndex(0);
        return;
    }
    // Inserting at the index of "Other..." pushes that entry down, so it stays last: the first
    // chosen colour becomes entry 16, after the 16 standard ones, and "Other..." moves to 17. The
    // current entry moves with it, hence the explicit selection that follows.
    colours_->insertItem(index, QIcon(swatch(chosen)), chosen.name(), chosen);
    colours_->setCurrentIndex(index);
}

QFont FontColourDialog::SelectedFont() const
{
    return fontChooser_->currentFont();
}

QColor FontColourDialog::SelectedColour() const
{
    QVariant colour = colours_->currentData();
    // Black stands in while the current entry is "Other...", which is also where the colour picker
    // then starts.
    return colour.isValid() ? colour.value<QColor>() : QColor(Qt::black);
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Tolvane"));
    auto* icon = new QLabel(this);
    QIcon appIcon = QApplication::windowIcon();
    if (appIcon.isNull()) appIcon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    icon->setPixmap(appIcon.pixmap(32, 32));
    auto* text = new QLabel(QString::fromLatin1(TolvaneVersionLine), this);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text);
    row->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}
