#include "publishing/letters/views/LetterBearerSection.h"

#include "design/controls/EditorialPlainField.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/letters/PublishingState.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

DynamicColor bearerSecondary() { return palette::entry(palette::Name::textSecondary); }
DynamicColor bearerTertiary() { return palette::entry(palette::Name::textMuted); }
DynamicColor bearerGreen() { return palette::entry(palette::Name::accent); }

QLabel *bearerCaption(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5), bearerSecondary(), parent);
}

// A borderless row of the match list: the whole rectangle presses.
QPushButton *matchRow(const QString &title, const QString &subtitle, bool member, const QString &help, QWidget *parent)
{
    auto *row = new QPushButton(parent);
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setToolTip(plainToolTip(help));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(8, 5, 8, 5);
    line->setSpacing(8);
    line->addWidget(themedLabel(title, interFont(12, FontWeight::Medium), palette::entry(palette::Name::textPrimary), row));
    if (!subtitle.isEmpty())
        line->addWidget(themedLabel(subtitle, interFont(11), bearerSecondary(), row));
    line->addStretch(1);
    if (member) {
        QLabel *badge = themedLabel(QStringLiteral("Orvo"), withTracking(monoFont(8, FontWeight::Bold), 0.5), bearerGreen(), row);
        badge->setToolTip(QStringLiteral("Linked to a Orvo member \u2014 the letter will reach them in the app"));
        line->addWidget(badge);
    }
    row->setMinimumHeight(line->sizeHint().height());
    return row;
}

} // namespace

LetterBearerSection::LetterBearerSection(PublishingState &state, KeepInDirectoryMaker keepInDirectory, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *nameBlock = new QVBoxLayout;
    nameBlock->setSpacing(2);
    auto *label = new QHBoxLayout;
    label->setSpacing(8);
    label->addWidget(bearerCaption(QStringLiteral("NAME"), this));
    m_marker = themedLabel({}, withTracking(monoFont(9, FontWeight::Bold), 0.5), bearerGreen(), this);
    label->addWidget(m_marker);
    label->addStretch(1);
    nameBlock->addLayout(label);
    m_name = new QLineEdit(this);
    applyEditorialPlainFieldStyle(m_name);
    m_name->setText(m_state.composer().draft.bearerName);
    nameBlock->addWidget(m_name);
    m_matches = new QWidget(this);
    setThemedPlate(m_matches, ThemedPlate{palette::entry(palette::Name::surfaceInset),
                                         palette::entry(palette::Name::border), 6});
    m_matchColumn = new QVBoxLayout(m_matches);
    m_matchColumn->setContentsMargins(0, 2, 0, 2);
    m_matchColumn->setSpacing(0);
    // The toggle sits right under the name, above the matches: the matches
    // coming and going as the name is typed never move it under the pointer.
    if (keepInDirectory) {
        m_keep = keepInDirectory(m_state.composer().draft.keepInDirectory,
                                 [this](bool on) { m_state.editDraft([on](LORDraft &draft) { draft.keepInDirectory = on; }); },
                                 this);
        nameBlock->addSpacing(6);
        nameBlock->addWidget(m_keep);
    }
    nameBlock->addSpacing(3);
    nameBlock->addWidget(m_matches);
    m_filing = themedLabel({}, interFont(11), bearerTertiary(), this);
    m_filing->setContentsMargins(0, 2, 0, 0);
    nameBlock->addWidget(m_filing);
    column->addLayout(nameBlock);

    auto *emailBlock = new QVBoxLayout;
    emailBlock->setSpacing(2);
    emailBlock->addWidget(bearerCaption(QStringLiteral("EMAIL"), this));
    m_email = new QLineEdit(this);
    applyEditorialPlainFieldStyle(m_email);
    m_email->setText(m_state.composer().draft.bearerEmail);
    emailBlock->addWidget(m_email);
    m_emailNote = themedLabel(QStringLiteral("On file for this Directory contact. Change the name to write to someone else."),
                              interFont(11), bearerTertiary(), this);
    m_emailNote->setWordWrap(true);
    m_emailNote->setContentsMargins(0, 2, 0, 0);
    emailBlock->addWidget(m_emailNote);
    column->addLayout(emailBlock);

    m_addressee = new OrvoSegmentedControl(this);
    m_addressee->setAccessibleName(QStringLiteral("Addressee"));
    m_addressee->setItems({{QStringLiteral("named"), QStringLiteral("Bearer"), {}},
                           {QStringLiteral("unaddressed"), QStringLiteral("To Whom It May Concern"), {}}});
    column->addWidget(m_addressee, 0, Qt::AlignLeft);

    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_state.editDraft([text](LORDraft &draft) { draft.bearerName = text; });
        m_state.bearerNameChanged();
    });
    connect(m_email, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_state.editDraft([text](LORDraft &draft) { draft.bearerEmail = text; });
    });
    connect(m_addressee, &OrvoSegmentedControl::selectionChanged, this, [this](const QVariant &value) {
        const QString mode = value.toString();
        if (mode != m_state.composer().draft.addresseeMode)
            m_state.editDraft([mode](LORDraft &draft) { draft.addresseeMode = mode; });
    });
    connect(&m_state, &PublishingState::changed, this, &LetterBearerSection::refresh);
    refresh();
}

void LetterBearerSection::refresh()
{
    const LORDraft &draft = m_state.composer().draft;
    const PublishingBearerSearch &search = m_state.bearerSearch();
    const bool linked = draft.bearerContactId.has_value();
    if (m_name->text() != draft.bearerName)
        m_name->setText(draft.bearerName);
    if (m_email->text() != draft.bearerEmail)
        m_email->setText(draft.bearerEmail);
    if (linked) {
        m_marker->setText(QStringLiteral("\u00b7 ON FILE"));
        m_marker->setToolTip(QStringLiteral("Filed against this contact in your Directory"));
        m_marker->setFont(withTracking(monoFont(9, FontWeight::Bold), 0.5));
        setThemedLabelColor(m_marker, bearerGreen());
    } else if (search.searching) {
        m_marker->setText(QStringLiteral("\u00b7 SEARCHING\u2026"));
        m_marker->setToolTip({});
        m_marker->setFont(withTracking(monoFont(9), 0.5));
        setThemedLabelColor(m_marker, bearerTertiary());
    } else {
        m_marker->clear();
    }
    showMatches();
    const bool offered = !linked && draft.bearerEmail.trimmed().isEmpty() && !draft.bearerName.trimmed().isEmpty();
    if (m_keep)
        m_keep->setVisible(offered);
    QString filing;
    if (!offered || !m_keep) {
        if (!linked && !draft.bearerEmail.trimmed().isEmpty())
            filing = QStringLiteral("An email files them in your Directory.");
        else if (linked)
            filing = QStringLiteral("Filed against this Directory contact.");
    }
    m_filing->setText(filing);
    m_filing->setVisible(!filing.isEmpty());
    const bool locked = m_state.bearerEmailIsOnFile();
    m_email->setEnabled(!locked);
    m_email->setPlaceholderText(locked ? QString()
                                       : QStringLiteral("optional \u2014 used to reach the bearer and to match them later"));
    if (locked && !m_email->graphicsEffect()) {
        auto *dim = new QGraphicsOpacityEffect(m_email);
        dim->setOpacity(0.7);
        m_email->setGraphicsEffect(dim);
    } else if (!locked) {
        m_email->setGraphicsEffect(nullptr);
    }
    m_emailNote->setVisible(locked);
    m_addressee->setSelection(draft.addresseeMode == QLatin1String("unaddressed") ? QStringLiteral("unaddressed")
                                                                                   : QStringLiteral("named"));
}

void LetterBearerSection::showMatches()
{
    const QList<LegacyContact> &matches = m_state.bearerSearch().matches;
    const QString typed = m_state.composer().draft.bearerName.trimmed();
    QList<QUuid> ids;
    for (const LegacyContact &contact : matches)
        ids.append(contact.id);
    m_matches->setVisible(!matches.isEmpty());
    if (ids == m_shownMatches && typed == m_shownTyped)
        return;
    m_shownMatches = ids;
    m_shownTyped = typed;
    while (QLayoutItem *item = m_matchColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_matchRows.clear();
    if (matches.isEmpty())
        return;
    QPushButton *asTyped = matchRow(typed, QStringLiteral("Use as typed"), false,
                                    QStringLiteral("Do not file against a Directory contact. Email stays free to type."),
                                    m_matches);
    connect(asTyped, &QPushButton::clicked, this, [this] { m_state.unlinkBearer(); });
    m_matchColumn->addWidget(asTyped);
    m_matchRows.append(asTyped);
    QWidget *rule = themedDivider(m_matches);
    m_matchColumn->addSpacing(2);
    m_matchColumn->addWidget(rule);
    m_matchColumn->addSpacing(2);
    for (const LegacyContact &contact : matches) {
        QStringList parts;
        for (const QString &part : {contact.organization.value_or(QString()).trimmed(),
                                    contact.primaryEmail.value_or(QString()).trimmed()}) {
            if (!part.isEmpty())
                parts.append(part);
        }
        QPushButton *row = matchRow(contact.displayName, parts.join(QStringLiteral(" \u00b7 ")),
                                    contact.orvoMemberId.has_value(), {}, m_matches);
        connect(row, &QPushButton::clicked, this, [this, contact] { m_state.chooseBearer(contact); });
        m_matchColumn->addWidget(row);
        m_matchRows.append(row);
    }
}

QString LetterBearerSection::nameMarker() const { return m_marker->text(); }
QString LetterBearerSection::filingLine() const { return m_filing->isHidden() ? QString() : m_filing->text(); }
QString LetterBearerSection::emailNote() const { return m_emailNote->isHidden() ? QString() : m_emailNote->text(); }

} // namespace orvo
