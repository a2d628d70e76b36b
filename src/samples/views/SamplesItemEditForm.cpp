// The item sheet's edit form: its fields, the image plate, the extra
// units and the footer's buttons; the sheet fills and saves it.
#include "samples/views/SamplesItemSheet.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "samples/SamplesState.h"
#include "samples/views/SamplesComponents.h"
#include "samples/views/SamplesImagePick.h"
#include "samples/views/SamplesSheetFrame.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

QLabel *caption(const QString &text, QWidget *parent)
{
    return themedLabel(text, monoFont(10), samplesColour(palette::Name::textMuted), parent);
}

} // namespace

// Called once by build(), which hands the result to a scroll area; that area takes ownership, so
// the form is made without a parent. The controls start without record values here, because sync()
// fills them from the desk and also sets what is enabled. A new field therefore needs its part in
// sync() as well as its row here.
QWidget *SamplesItemSheet::buildEditForm()
{
    auto *form = new QWidget;
    setThemedBackground(form, samplesColour(palette::Name::surfaceRaised));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(18);

    auto *imageRow = new QHBoxLayout;
    imageRow->setSpacing(20);
    m_editImage = new SamplesImagePlate(180, 160, form);
    imageRow->addWidget(m_editImage);
    auto *imageSide = new QVBoxLayout;
    imageSide->setSpacing(10);
    imageSide->addWidget(themedLabel(QStringLiteral("Image"), interFont(14, FontWeight::Bold),
                                     samplesColour(palette::Name::textPrimary), form));
    m_replaceImage = new OrvoSecondaryButton(QStringLiteral("[ REPLACE IMAGE… ]"), form);
    m_replaceImage->setObjectName(QStringLiteral("samplesItemReplaceImage"));
    imageSide->addWidget(m_replaceImage, 0, Qt::AlignLeft);
    imageSide->addStretch(1);
    imageRow->addLayout(imageSide, 1);
    column->addLayout(imageRow);
    // A cancelled file dialog gives an empty path, which importImage() ignores, so no check is
    // needed here.
    connect(m_replaceImage, &QAbstractButton::clicked, this, [this] {
        if (m_chooseImage)
            importImage(m_chooseImage(this));
    });

    // Typed text marks its group dirty; a record applied by the desk never does.
    auto field = [this, form](const QString &label, SamplesEditField which) {
        // The line edit is listed in m_fields with its field number, and sync() casts that number
        // back to SamplesEditField to find the text to show. A field left out of the list would
        // never be filled or made read-only.
        auto *box = new SamplesField(label, form);
        box->edit()->setObjectName(QStringLiteral("samplesItemField_%1").arg(int(which)));
        m_fields.append({box->edit(), int(which)});
        // textEdited fires for typing but not for setText(), so neither the refill in sync() nor
        // the reset below comes back here as an edit. When the desk refuses a text, the line goes
        // back to what the desk still holds, so the two never drift apart.
        connect(box->edit(), &QLineEdit::textEdited, this, [this, which, edit = box->edit()](const QString &text) {
            if (m_desk && !m_desk->setEditText(which, text))
                edit->setText(m_desk->editFields().text(which));
        });
        return box;
    };
    column->addWidget(caption(QStringLiteral("CATALOGUE DETAILS"), form));
    column->addWidget(field(QStringLiteral("Piece name"), SamplesEditField::pieceName));
    column->addWidget(field(QStringLiteral("Description"), SamplesEditField::pieceDescription));
    column->addWidget(field(QStringLiteral("Internal agency notes"), SamplesEditField::pieceNotes));
    column->addWidget(samplesRule(form));
    column->addWidget(caption(QStringLiteral("UNIT DETAILS"), form));
    auto *pair = new QHBoxLayout;
    pair->setSpacing(16);
    pair->addWidget(field(QStringLiteral("Size"), SamplesEditField::unitSize));
    pair->addWidget(field(QStringLiteral("Sample reference"), SamplesEditField::unitReference));
    column->addLayout(pair);

    auto *condition = new QVBoxLayout;
    condition->setSpacing(4);
    condition->addWidget(themedLabel(QStringLiteral("CONDITION"), withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                     samplesColour(palette::Name::textMuted), form));
    // Left empty on purpose: sync() rebuilds the choices each time, since the list can need an
    // extra entry for the condition on record.
    m_condition = new QComboBox(form);
    m_condition->setObjectName(QStringLiteral("samplesItemCondition"));
    m_condition->setAccessibleName(QStringLiteral("Condition"));
    condition->addWidget(m_condition);
    column->addLayout(condition);
    // activated fires only when the operator picks an entry, so the clear and refill in sync() do
    // not write to the desk. The stored code is sent, not the caption: picking "Signs of wear"
    // sends "worn". The sync() afterwards puts the box back on the desk's value if the pick was
    // not taken.
    connect(m_condition, &QComboBox::activated, this, [this](int index) {
        if (m_desk)
            m_desk->setEditText(SamplesEditField::unitCondition, m_condition->itemData(index).toString());
        sync();
    });

    column->addWidget(field(QStringLiteral("Scan label"), SamplesEditField::unitLabel));
    // Shown by sync() only while the typed label differs from the one on the loaded record.
    m_labelNote = themedLabel(QStringLiteral("Print a new label after changing this code."), interFont(11),
                              samplesColour(palette::Name::textMuted), form, QStringLiteral("samplesItemLabelNote"));
    column->addWidget(m_labelNote);
    column->addWidget(samplesRule(form));

    auto *toggle = new QToolButton(form);
    toggle->setObjectName(QStringLiteral("samplesItemMoreUnits"));
    toggle->setText(QStringLiteral("Add another size or copy"));
    toggle->setCheckable(true);
    toggle->setChecked(false);
    toggle->setAutoRaise(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setFont(interFont(12));
    m_addUnitToggle = toggle;
    column->addWidget(toggle);
    m_extraBox = new QWidget(form);
    auto *extra = new QVBoxLayout(m_extraBox);
    extra->setContentsMargins(0, 12, 0, 0);
    extra->setSpacing(12);
    m_addUnit = new OrvoSecondaryButton(QStringLiteral("[ ADD UNIT ]"), m_extraBox);
    m_addUnit->setObjectName(QStringLiteral("samplesItemAddUnit"));
    extra->addWidget(m_addUnit, 0, Qt::AlignLeft);
    m_extraFields = new QWidget(m_extraBox);
    auto *extraColumn = new QVBoxLayout(m_extraFields);
    extraColumn->setContentsMargins(0, 0, 0, 0);
    extraColumn->setSpacing(12);
    // The member pointer is taken by reference and set here, so one helper fills m_extraSize,
    // m_extraReference and m_extraLabel.
    auto extraField = [this](const QString &label, QLineEdit *&edit) {
        auto *box = new SamplesField(label, m_extraFields);
        edit = box->edit();
        // Spaces are dropped from the caption for the object name: "Sample reference" becomes
        // samplesExtraSamplereference. Changing a caption therefore changes the name too.
        edit->setObjectName(QStringLiteral("samplesExtra%1").arg(QString(label).remove(QLatin1Char(' '))));
        // Read apart from the unit's own fields of the same caption above.
        edit->setAccessibleName(QStringLiteral("New unit: ") + label);
        // All three texts go to the desk together on each keystroke, read from the members when
        // the signal fires, by which time all three fields exist. A refusal runs sync(), which
        // puts the desk's texts back. With no extra unit started, typing is not passed on.
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (m_desk && m_desk->extraUnit()
                && !m_desk->setExtraUnitTexts(m_extraSize->text(), m_extraReference->text(), m_extraLabel->text()))
                sync();
        });
        return box;
    };
    extraColumn->addWidget(extraField(QStringLiteral("Size"), m_extraSize));
    extraColumn->addWidget(extraField(QStringLiteral("Sample reference"), m_extraReference));
    extraColumn->addWidget(extraField(QStringLiteral("Unit label"), m_extraLabel));
    m_saveExtra = new OrvoPrimaryButton(QStringLiteral("[ SAVE NEW UNIT ]"), m_extraFields);
    m_saveExtra->setObjectName(QStringLiteral("samplesItemSaveUnit"));
    extraColumn->addWidget(m_saveExtra, 0, Qt::AlignLeft);
    extra->addWidget(m_extraFields);
    column->addWidget(m_extraBox);
    column->addStretch(1);
    m_extraBox->setVisible(false);
    // Opening or folding the section changes only what is seen. A unit already started stays on
    // the desk and is there again when the section is reopened.
    connect(toggle, &QToolButton::toggled, this, [this, toggle](bool open) {
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_extraBox->setVisible(open);
    });
    // The click does not swap the button for the fields itself; sync() does that from whether the
    // desk holds an extra unit.
    connect(m_addUnit, &QAbstractButton::clicked, this, [this] {
        if (m_desk)
            m_desk->startExtraUnit();
    });
    // No texts are passed, as each keystroke has already given them to the desk.
    connect(m_saveExtra, &QAbstractButton::clicked, this, [this] {
        if (m_desk)
            m_desk->addExtraUnit();
    });
    return form;
}

} // namespace orvo
