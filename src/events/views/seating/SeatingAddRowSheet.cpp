/*
 * Builds the add-row form and keeps an AddRowForm in step with its controls. The controls' change
 * signals write into m_form, and refresh() then asks the form again whether the name is taken and
 * whether it can be submitted. The public setters go through the controls too, so they take the
 * same path as typing. The create button ends in submit(), which hands the form to the owner's
 * callback. The sheet never closes itself; that is left to the callbacks.
 */
#include "events/views/seating/SeatingAddRowSheet.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "events/views/EventsViewKit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace orvo {

namespace ec = events_colors;

namespace {

// Puts a small caption above a control. The layout comes back without a parent, so the caller has
// to add it to another layout, which then owns it.
QVBoxLayout *seatingSheetColumn(const QString &caption, QWidget *control, QWidget *parent)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(themedLabel(caption, withTracking(monoFont(10, FontWeight::Bold), 0.2), ec::secondary(), parent));
    column->addWidget(control);
    return column;
}

QComboBox *seatingLetterPicker(const QString &current, QWidget *parent, const QString &name)
{
    auto *picker = new QComboBox(parent);
    picker->setObjectName(name);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (QChar letter : letters)
        picker->addItem(QString(letter), QString(letter));
    // indexOf answers -1 for a letter outside the list, and the maximum turns that into 0, the "A"
    // entry; "C" gives 2.
    picker->setCurrentIndex(std::max<qsizetype>(0, letters.indexOf(current)));
    return picker;
}

QLineEdit *seatingNumberField(qint64 value, QWidget *parent, const QString &name)
{
    auto *field = new QLineEdit(QString::number(value), parent);
    field->setObjectName(name);
    field->setFont(monoFont(11));
    field->setFixedWidth(100);
    // Allows an optional sign and up to six digits, so a typed number cannot overflow. An empty
    // field and a lone sign pass as well, and seatingFieldNumber reads them as 0. The validator
    // limits typing only; setText is not held back by it.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[+-]?[0-9]{0,6}")), field));
    return field;
}

// The number typed, or 0 when the field does not hold one.
qint64 seatingFieldNumber(const QLineEdit *field)
{
    bool ok = false;
    const qint64 value = field->text().toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

// `form.runway` decides once which controls exist; the pointers of the other kind stay null, which
// is why the setters test them. `existing` is a copy, so rows added elsewhere while the sheet is
// up do not count as duplicates.
SeatingAddRowSheet::SeatingAddRowSheet(seating::AddRowForm form, QList<SeatingElement> existing,
                                       std::function<void(seating::AddRowForm)> onSubmit,
                                       std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent)
    , m_form(std::move(form))
    , m_existing(std::move(existing))
    , m_onSubmit(std::move(onSubmit))
    , m_onCancel(std::move(onCancel))
{
    setObjectName(QStringLiteral("seatingAddRowSheet"));
    setThemedBackground(this, ec::background());
    setFixedWidth(400);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    column->addWidget(themedLabel(m_form.runway ? QStringLiteral("ADD RUNWAY ROW") : QStringLiteral("ADD THEATER ROW"),
                                  withTracking(monoFont(12, FontWeight::Bold), 0.2), ec::ink(), this,
                                  QStringLiteral("addRowTitle")),
                      0, Qt::AlignHCenter);
    auto *fields = new QVBoxLayout;
    fields->setSpacing(16);
    if (m_form.runway) {
        m_section = seatingLetterPicker(m_form.sectionLetter, this, QStringLiteral("addRowSection"));
        m_row = seatingLetterPicker(m_form.rowLetter, this, QStringLiteral("addRowLetter"));
        auto *letters = new QHBoxLayout;
        letters->setSpacing(16);
        letters->addLayout(seatingSheetColumn(QStringLiteral("SECTION"), m_section, this));
        letters->addLayout(seatingSheetColumn(QStringLiteral("ROW"), m_row, this));
        fields->addLayout(letters);
        m_direction = new QComboBox(this);
        m_direction->setObjectName(QStringLiteral("addRowNumbering"));
        // The user sees the arrows; the form receives the item data, "asc" or "desc".
        m_direction->addItem(QStringLiteral("1 \u2192 N"), QStringLiteral("asc"));
        m_direction->addItem(QStringLiteral("N \u2192 1"), QStringLiteral("desc"));
        fields->addLayout(seatingSheetColumn(QStringLiteral("NUMBERING"), m_direction, this));
        connect(m_section, &QComboBox::currentIndexChanged, this, [this] {
            m_form.sectionLetter = m_section->currentData().toString();
            refresh();
        });
        connect(m_row, &QComboBox::currentIndexChanged, this, [this] {
            m_form.rowLetter = m_row->currentData().toString();
            refresh();
        });
        // The one handler that does not call refresh(): a change of numbering leaves the message
        // and the button as they are.
        connect(m_direction, &QComboBox::currentIndexChanged, this, [this] {
            m_form.numberingDirection = m_direction->currentData().toString();
        });
    } else {
        m_rowNumber = seatingNumberField(m_form.rowNumber, this, QStringLiteral("addRowNumber"));
        fields->addLayout(seatingSheetColumn(QStringLiteral("ROW NUMBER"), m_rowNumber, this));
        // Runs on each keystroke, so a field cleared halfway through an edit puts 0 into the form
        // until the next digit.
        connect(m_rowNumber, &QLineEdit::textChanged, this, [this] {
            m_form.rowNumber = seatingFieldNumber(m_rowNumber);
            refresh();
        });
    }
    m_seats = seatingNumberField(m_form.seatCount, this, QStringLiteral("addRowSeats"));
    fields->addLayout(seatingSheetColumn(QStringLiteral("SEATS"), m_seats, this));
    connect(m_seats, &QLineEdit::textChanged, this, [this] {
        m_form.seatCount = seatingFieldNumber(m_seats);
        refresh();
    });
    column->addLayout(fields);
    m_duplicate = themedLabel(QString::fromLatin1(seating::kDuplicateRowText), withTracking(monoFont(10), 0.2),
                              ec::amber(), this, QStringLiteral("addRowDuplicate"));
    column->addWidget(m_duplicate);
    const SheetButtonRow buttons = sheetButtonRow(this, SheetButtonsPlacement::apart, QStringLiteral("addRowCancel"));
    OrvoSecondaryButton *cancel = buttons.cancel;
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    auto *create = new OrvoPrimaryButton(QStringLiteral("[ CREATE ]"), this);
    create->setObjectName(QStringLiteral("addRowCreate"));
    create->setShortcut(QKeySequence(Qt::Key_Return));
    // Kept as a member because refresh() switches it on and off.
    m_create = create;
    buttons.row->addWidget(create);
    column->addLayout(buttons.row);
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    connect(create, &QAbstractButton::clicked, this, &SeatingAddRowSheet::submit);
    // Sets the first state of the message and the button. It has to come last, since refresh()
    // uses m_duplicate and m_create without testing them.
    refresh();
}

// Judges m_form and not the controls, so a handler must store its new value before calling this.
void SeatingAddRowSheet::refresh()
{
    const bool duplicate = m_form.isDuplicate(m_existing);
    m_duplicate->setVisible(duplicate);
    m_create->setEnabled(m_form.canSubmit(m_existing));
}

bool SeatingAddRowSheet::showsDuplicate() const
{
    // Asks for the label's own flag. isVisible() would answer false whenever the sheet itself is
    // not on screen, even with a duplicate name.
    return !m_duplicate->isHidden();
}

void SeatingAddRowSheet::setSeatCountText(const QString &text)
{
    // A changed text emits textChanged, whose handler updates the form and the button; setting the
    // same text again does nothing.
    m_seats->setText(text);
}

void SeatingAddRowSheet::setRowNumberText(const QString &text)
{
    // A runway sheet has no number field, and the call is then ignored.
    if (m_rowNumber)
        m_rowNumber->setText(text);
}

void SeatingAddRowSheet::setSection(const QString &letter)
{
    // Ignored on a theater sheet. A letter not in the list gives index -1, which clears the picker
    // and leaves the form's section letter empty.
    if (m_section)
        m_section->setCurrentIndex(m_section->findData(letter));
}

void SeatingAddRowSheet::setRowLetter(const QString &letter)
{
    // Behaves as setSection does, for the row letter.
    if (m_row)
        m_row->setCurrentIndex(m_row->findData(letter));
}

void SeatingAddRowSheet::submit()
{
    // The same checks as the button's state: Return may come first.
    if (!m_form.canSubmit(m_existing))
        return;
    const seating::AddRowForm form = m_form;
    // Without a callback the accepted form goes nowhere, and the sheet stays as it is.
    if (m_onSubmit)
        m_onSubmit(form);
}

} // namespace orvo
