/*
 * Builds the agency part of the link editor as three stacked panels and shows one of them
 * according to what the model holds. User actions go straight to the model: typing, opening the
 * suggestions, picking an agency, clearing it or asking for a reload. The model's changed signal
 * then leads back to refresh(), which copies the model's state into the widgets. The widgets
 * therefore decide nothing themselves, and the guards in refresh() keep this loop from feeding
 * itself.
 */
#include "representation/views/RepresentationLinkEditorAgencyChooser.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ShownNow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/suggestions/TovelFloatingSearchField.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/json/UuidText.h"
#include "representation/RepresentationLinkEditorModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Returns the panel and hands its layout back through the out parameter, so the caller can fill
// it. The cast gives both branches of the conditional one common pointer type, which two different
// layout classes would not have.
QWidget *agencyChooserPanel(QWidget *parent, QBoxLayout **layout, bool vertical)
{
    auto *panel = new QWidget(parent);
    *layout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(panel)) : new QHBoxLayout(panel);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(6);
    return panel;
}

} // namespace

RepresentationLinkEditorAgencyChooser::RepresentationLinkEditorAgencyChooser(RepresentationLinkEditorModel *model,
                                                                             QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("agencyChooser"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const DynamicColor muted = palette::entry(palette::Name::textSecondary);

    // One pointer serves all three panels: each agencyChooserPanel call aims it at the new panel's
    // layout, so widgets must be added before the next call.
    QBoxLayout *row = nullptr;
    m_loading = agencyChooserPanel(this, &row, false);
    QProgressBar *bar = busyBar(m_loading);
    bar->setFixedSize(60, 6);
    row->addWidget(bar);
    row->addWidget(themedLabel(QStringLiteral("Loading agencies\u2026"), interFont(12), muted, m_loading));
    row->addStretch(1);
    column->addWidget(m_loading);

    m_failed = agencyChooserPanel(this, &row, true);
    row->addWidget(themedLabel(QStringLiteral("Agencies could not be loaded."), interFont(12), muted, m_failed,
                               QStringLiteral("agencyError")));
    auto *reload = new OrvoSecondaryButton(QStringLiteral("Reload agency choices"), m_failed);
    reload->setObjectName(QStringLiteral("reloadAgencies"));
    connect(reload, &QAbstractButton::clicked, model, &RepresentationLinkEditorModel::reloadAgencies);
    row->addWidget(reload, 0, Qt::AlignLeft);
    column->addWidget(m_failed);

    m_loaded = agencyChooserPanel(this, &row, true);
    m_search = new TovelFloatingSearchField(QStringLiteral("Search agencies"), QStringLiteral("Search agencies"), false,
                                            false, m_loaded);
    m_search->lineEdit()->setObjectName(QStringLiteral("agencySearch"));
    row->addWidget(m_search);
    QBoxLayout *chosenLine = nullptr;
    // Nested in the loaded panel, so it disappears with that panel whatever its own visibility
    // says.
    m_chosenRow = agencyChooserPanel(m_loaded, &chosenLine, false);
    m_chosenName = themedLabel(QString(), interFont(13, FontWeight::Semibold),
                               palette::entry(palette::Name::textPrimary), m_chosenRow, QStringLiteral("chosenAgency"));
    chosenLine->addWidget(m_chosenName);
    chosenLine->addStretch(1);
    auto *none = new QToolButton(m_chosenRow);
    none->setObjectName(QStringLiteral("noAgency"));
    none->setAutoRaise(true);
    none->setText(QStringLiteral("No agency"));
    none->setFont(interFont(12));
    none->setCursor(Qt::PointingHandCursor);
    connect(none, &QToolButton::clicked, model, &RepresentationLinkEditorModel::clearAgency);
    chosenLine->addWidget(none);
    row->addWidget(m_chosenRow);
    m_empty = themedLabel(QString(), interFont(12), muted, m_loaded, QStringLiteral("agencyEmpty"));
    row->addWidget(m_empty);
    column->addWidget(m_loaded);

    // The model is the receiver, so Qt drops these connections when either end is destroyed.
    connect(m_search, &TovelFloatingSearchField::queryChanged, model, &RepresentationLinkEditorModel::setAgencyQuery);
    connect(m_search, &TovelFloatingSearchField::presentedChanged, model,
            &RepresentationLinkEditorModel::setAgencyPresented);
    connect(m_search, &TovelFloatingSearchField::selected, model, &RepresentationLinkEditorModel::chooseAgency);
    connect(model, &RepresentationLinkEditorModel::changed, this, &RepresentationLinkEditorAgencyChooser::refresh);
    // The model may already hold agencies or an error before the first signal arrives, so the
    // panels are set once here.
    refresh();
}

void RepresentationLinkEditorAgencyChooser::refresh()
{
    const RepresentationLinkEditorModel &model = *m_model;
    const bool loaded = model.agencies().has_value();
    // Exactly one panel shows. Loaded agencies win even if an error is also set; without them the
    // error flag picks between failure and loading.
    m_loading->setVisible(!loaded && !model.agencyError());
    m_failed->setVisible(!loaded && model.agencyError());
    m_loaded->setVisible(loaded);
    if (!loaded)
        return;
    QList<TovelSearchSuggestion> rows;
    const QList<PersonRepresentation::Agency> filtered = model.filteredAgencies();
    // Each row is key, name, detail and source label; agencies fill only the first two.
    for (const PersonRepresentation::Agency &agency : filtered)
        rows.append({uuidText(agency.id).toUpper(), agency.name, QString(), QString()});
    m_search->setChoices(rows);
    // Written only when it differs: the field reports its changes to the model, and the text being
    // typed should not be set again under the cursor.
    if (m_search->lineEdit()->text() != model.agencyQuery())
        m_search->setQuery(model.agencyQuery());
    if (m_search->presented() != model.agencyPresented())
        m_search->setPresented(model.agencyPresented());
    const std::optional<PersonRepresentation::Agency> chosen = model.chosenAgency();
    m_chosenRow->setVisible(chosen.has_value());
    m_chosenName->setText(chosen ? chosen->name : QString());
    // A chosen agency suppresses the empty text even when the query matches nothing. With none
    // chosen and no rows, an empty query gives "No agencies yet." and a query such as "xyz" gives
    // "No matching agencies."
    const bool empty = !chosen && filtered.isEmpty();
    m_empty->setVisible(empty);
    m_empty->setText(model.agencyQuery().isEmpty() ? QStringLiteral("No agencies yet.")
                                                   : QStringLiteral("No matching agencies."));
    // A caption or block that changed its size is placed on this turn.
    placeNowWithin(*this);
}

} // namespace orvo
