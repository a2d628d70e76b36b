#include "directory/views/DirectoryTenantRelationships.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "directory/DirectoryState.h"
#include "directory/views/DetailRow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

QString relationshipsFactValue(const RepresentationFact &fact)
{
    QStringList parts;
    for (const std::optional<QString> &part : {fact.name, fact.email, fact.phone}) {
        if (part && !part->trimmed().isEmpty())
            parts.append(part->trimmed());
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

void relationshipsClear(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

DirectoryTenantRelationships::DirectoryTenantRelationships(DirectoryState &state, EditorialIdentity person,
                                                           bool includesMemberShared, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_person(std::move(person))
    , m_includesMemberShared(includesMemberShared)
{
    setObjectName(QStringLiteral("tenantRelationships"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(themedLabel(QStringLiteral("WORKSPACE RELATIONSHIPS"), withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                  kc::textSecondary(), this, QStringLiteral("sectionTitle")));
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(8);
    column->addLayout(m_rows);
    reload();
}

void DirectoryTenantRelationships::reload()
{
    if (!m_state)
        return;
    const qint64 read = ++m_read;
    // What the store already holds shows at once; the read brings it up to date.
    if (const std::optional<PersonRepresentation> kept = m_state->cachedRepresentation(m_person))
        render(*kept);
    else
        show(Phase::loading);
    QPointer<DirectoryTenantRelationships> self(this);
    QCoro::connect(
        [](QPointer<DirectoryState> store, EditorialIdentity person) -> QCoro::Task<std::optional<PersonRepresentation>> {
            if (!store)
                co_return std::nullopt;
            try {
                QCoro::Task<PersonRepresentation> reading = store->representation(person, false);
                PersonRepresentation answer = co_await std::move(reading);
                co_return answer;
            } catch (...) {
                co_return std::nullopt;
            }
        }(m_state, m_person),
        this, [self, read](std::optional<PersonRepresentation> answer) {
            // Only the latest read is shown.
            if (!self || read != self->m_read)
                return;
            if (!answer) {
                self->show(Phase::failed);
                return;
            }
            self->render(*answer);
        });
}

void DirectoryTenantRelationships::render(const PersonRepresentation &answer)
{
    renderRows(answer);
    showRows();
}

void DirectoryTenantRelationships::showRows()
{
    // Shown now rather than on the layout's next turn.
    for (int i = 0; i < m_rows->count(); ++i) {
        if (QWidget *widget = m_rows->itemAt(i)->widget())
            widget->show();
    }
}

void DirectoryTenantRelationships::renderRows(const PersonRepresentation &answer)
{
    m_phase = Phase::ready;
    relationshipsClear(m_rows);
    QWidget *host = this;
    int shown = 0;
    for (const PersonRepresentation::Link &link : answer.links) {
        m_rows->addWidget(new DetailRow(link.capacity, link.person.name + QStringLiteral(" \u00B7 ")
                         + link.summaryLine(),
                      false, host));
        ++shown;
    }
    QList<RepresentationFact> facts = answer.representationFacts();
    if (m_includesMemberShared)
        facts.append(answer.memberShared);
    for (const RepresentationFact &fact : facts) {
        const QString value = relationshipsFactValue(fact);
        if (value.isEmpty())
            continue;
        m_rows->addWidget(new DetailRow(fact.capacity, value, false, host));
        ++shown;
    }
    for (const PersonRepresentation::Client &client : answer.represents) {
        m_rows->addWidget(new DetailRow(QStringLiteral("Represents"), client.label(), false, host));
        ++shown;
    }
    if (shown == 0)
        m_rows->addWidget(themedLabel(QStringLiteral("No representation on file."), interFont(12),
                       kc::textSecondary(), host, QStringLiteral("relationshipsEmpty")));
}

void DirectoryTenantRelationships::show(Phase phase)
{
    m_phase = phase;
    relationshipsClear(m_rows);
    if (phase == Phase::loading) {
        m_rows->addWidget(themedLabel(QStringLiteral("Loading relationships\u2026"), interFont(12), kc::textSecondary(), this,
                                      QStringLiteral("relationshipsLoading")));
    } else if (phase == Phase::failed) {
        m_rows->addWidget(themedLabel(QStringLiteral("Relationships could not be loaded."), interFont(12),
                                      kc::textSecondary(), this, QStringLiteral("relationshipsFailed")));
        auto *retry = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary, this);
        retry->setObjectName(QStringLiteral("retryRelationships"));
        connect(retry, &QAbstractButton::clicked, this, &DirectoryTenantRelationships::reload);
        m_rows->addWidget(retry, 0, Qt::AlignLeft);
    }
    showRows();
}

} // namespace orvo
