/*
 * Builds the widgets that show the sending domain's DNS state from the settings store.
 * recordsList() lays out one row per record and remembers each row's dot in m_recordDots, in
 * record order; syncRecordDots() later recolours those dots in place when only statuses have moved
 * on. The two share the rule for naming a status, and the dot's recordStatus property carries the
 * last painted name between them. dmarcPanel() and readFailure() read the store once when called,
 * so new text in it needs a new widget.
 */
#include "settings/views/SendingDomainSection.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "settings/SettingsState.h"
#include "settings/views/SettingsLayout.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

// The sending section's DNS parts: the records with their dots, the DMARC
// advice, and the line saying their read failed with its retry.

namespace orvo {

namespace {

QLabel *dnsCapsLabel(const QString &text, DynamicColor colour, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5), colour, parent);
}

// A radius of half the side turns the square into a disc: size 6 gives a radius of 3.0.
QWidget *dnsDot(int size, DynamicColor colour, QWidget *parent)
{
    auto *disc = new QWidget(parent);
    disc->setFixedSize(size, size);
    setThemedPlate(disc, {colour, std::nullopt, size / 2.0});
    return disc;
}

} // namespace

// Recolours the existing dots without touching the rows, so a text selection in a record survives
// a status change. Dots and records are matched by index alone, so this fits only while the
// store's list has the same records in the same order as when recordsList() ran.
void SendingDomainSection::syncRecordDots()
{
    const QList<SendingDomainRecord> &records = m_state->dnsRecords();
    // Stops at the shorter of the two lists: with three records and two dots, the third record is
    // left alone.
    for (qsizetype i = 0; i < records.size() && i < m_recordDots.size(); ++i) {
        // An entry may be null, and then its record is skipped while the later indices still
        // match.
        if (!m_recordDots.at(i))
            continue;
        const SendingDomainRecord &record = records.at(i);
        // Lower-casing makes "Verified" and "verified" equal. A record without a status becomes
        // pending unless isFailed() says otherwise, and verified is tested first, so it wins over
        // failed.
        const QString status = record.status.value_or(QString()).toLower();
        const QString named = status == QLatin1String("verified") ? QStringLiteral("verified")
                              : record.isFailed()                 ? QStringLiteral("failed")
                                                                  : QStringLiteral("pending");
        QWidget *disc = m_recordDots.at(i);
        // The property holds the name last painted, so an unchanged dot is not styled again on
        // every store change.
        if (disc->property("recordStatus").toString() == named)
            continue;
        disc->setProperty("recordStatus", named);
        const DynamicColor colour = named == QLatin1String("verified") ? settingsGreen()
                                    : named == QLatin1String("failed") ? settingsAlertRed()
                                                                       : settingsAmber();
        setThemedPlate(disc, {colour, std::nullopt, disc->width() / 2.0});
    }
}

// Appends to m_recordDots and never clears it, so the list has to be empty before this is called;
// otherwise index 0 would still point at a dot of an earlier build and syncRecordDots() would
// colour the wrong ones.
QWidget *SendingDomainSection::recordsList(QWidget *parent)
{
    auto *list = new QWidget(parent);
    list->setObjectName(QStringLiteral("sendingRecords"));
    auto *stack = new QVBoxLayout(list);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(dnsCapsLabel(QStringLiteral("DNS RECORDS"), palette::entry(palette::Name::textSecondary), list));
    auto *rows = new QVBoxLayout;
    rows->setSpacing(0);
    const QList<SendingDomainRecord> &records = m_state->dnsRecords();
    for (qsizetype i = 0; i < records.size(); ++i) {
        const SendingDomainRecord &record = records.at(i);
        auto *row = new QWidget(list);
        row->setObjectName(QStringLiteral("dnsRecord"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 8, 8, 8);
        line->setSpacing(8);
        const QString status = record.status.value_or(QString()).toLower();
        // Must choose the same colours as syncRecordDots(): the dot is painted here first, and a
        // later sync with an unchanged status does not repaint it.
        const DynamicColor colour = status == QLatin1String("verified") ? settingsGreen()
                                    : record.isFailed()                 ? settingsAlertRed()
                                                                        : settingsAmber();
        auto *dotBox = new QWidget(row);
        auto *dotStack = new QVBoxLayout(dotBox);
        // The top margin lowers the small dot towards the middle of the first text line, and the
        // stretch below keeps it there when a long value makes the row taller.
        dotStack->setContentsMargins(0, 4, 0, 0);
        QWidget *disc = dnsDot(6, colour, dotBox);
        disc->setObjectName(QStringLiteral("dnsRecordDot"));
        // Set at build time so that the first syncRecordDots() has a name to compare with and
        // repaints only real changes.
        disc->setProperty("recordStatus", status == QLatin1String("verified") ? QStringLiteral("verified")
                                          : record.isFailed()                 ? QStringLiteral("failed")
                                                                              : QStringLiteral("pending"));
        m_recordDots.append(disc);
        dotStack->addWidget(disc);
        dotStack->addStretch(1);
        line->addWidget(dotBox, 0, Qt::AlignTop);

        auto *text = new QWidget(row);
        auto *textStack = new QVBoxLayout(text);
        textStack->setContentsMargins(0, 0, 0, 0);
        textStack->setSpacing(2);
        auto *head = new QHBoxLayout;
        head->setSpacing(8);
        // Upper case is for display only; name and value below keep the case they came with, since
        // they are copied into a DNS provider's form.
        head->addWidget(themedLabel(record.record.toUpper(), monoFont(10, FontWeight::Bold),
                                    palette::entry(palette::Name::textPrimary), text, QStringLiteral("dnsRecordKind")));
        head->addWidget(themedLabel(record.type.toUpper(), monoFont(10), palette::entry(palette::Name::textSecondary),
                                    text, QStringLiteral("dnsRecordType")));
        if (record.priority)
            head->addWidget(themedLabel(QStringLiteral("PRIO ") + QString::number(*record.priority), monoFont(10),
                                        palette::entry(palette::Name::textSecondary), text,
                                        QStringLiteral("dnsRecordPriority")));
        head->addStretch(1);
        textStack->addLayout(head);
        // Name and value share one treatment: plain text so that nothing in them is taken for
        // markup, wrapping for long keys, and mouse selection for copying a part by hand.
        for (const auto &[shown, name] : {std::pair{record.name, "dnsRecordName"}, std::pair{record.value, "dnsRecordValue"}}) {
            QLabel *label = themedLabel(shown, monoFont(11), palette::entry(palette::Name::textSecondary), text,
                                        QLatin1String(name));
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            textStack->addWidget(label);
        }
        // The stretch gives the text the row's spare width, leaving the dot and the copy button at
        // their own size.
        line->addWidget(text, 1);

        auto *copy = new QToolButton(row);
        copy->setObjectName(QStringLiteral("dnsRecordCopy"));
        copy->setAutoRaise(true);
        copy->setCursor(Qt::PointingHandCursor);
        copy->setIcon(tintedSymbolIcon(QStringLiteral("doc.on.doc"), palette::entry(palette::Name::textSecondary)));
        copy->setIconSize(QSize(10, 10));
        copy->setToolTip(QStringLiteral("Copy record value"));
        // Every record has one: each says whose value it copies.
        copy->setAccessibleName(QStringLiteral("Copy value of ") + record.type.toUpper() + u' ' + record.name);
        // The value is captured by copy: record refers into the store's list, which may be
        // replaced long before the button is pressed.
        connect(copy, &QToolButton::clicked, this, [value = record.value] {
            QClipboard *clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            clipboard->setText(value);
        });
        line->addWidget(copy, 0, Qt::AlignTop);
        rows->addWidget(row);
        // Rules go between rows only, so three records get two and a single record none.
        if (i + 1 < records.size())
            rows->addWidget(settingsTableRule(list));
    }
    stack->addLayout(rows);
    return list;
}

// Dereferences the check without testing it, so the caller must make sure the store has a DMARC
// result first.
QWidget *SendingDomainSection::dmarcPanel(QWidget *parent)
{
    const DmarcCheck &dmarc = *m_state->dmarcCheck();
    // Only the exact advisory "ok" turns the panel green with its fixed sentence; any other value
    // shows amber and the check's own message.
    const bool ok = dmarc.advisory == QLatin1String("ok");
    const DynamicColor colour = ok ? settingsGreen() : settingsAmber();
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("sendingDmarc"));
    auto *line = new QHBoxLayout(panel);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto *symbol = new QLabel(panel);
    symbol->setObjectName(QStringLiteral("sendingDmarcSymbol"));
    // The symbol set has no shields: the seal and the warning sign say the same.
    symbol->setPixmap(tintedSymbolIcon(ok ? QStringLiteral("checkmark.seal") : QStringLiteral("exclamationmark.triangle"),
                                       colour)
                          .pixmap(12, 12));
    line->addWidget(symbol, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(dnsCapsLabel(QStringLiteral("DMARC"), colour, panel));
    QLabel *text = themedLabel(ok ? QStringLiteral("DMARC is in place. No changes required.") : dmarc.message,
                               interFont(12), palette::entry(palette::Name::textSecondary), panel,
                               QStringLiteral("sendingDmarcText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    column->addWidget(text);
    line->addLayout(column, 1);
    return panel;
}

// The row keeps the error text and refusal of the moment it was built; a new error or a changed
// permission needs a new row.
QWidget *SendingDomainSection::readFailure(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("sendingDnsReadFailure"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QLabel *said = themedLabel(m_state->dnsReadError().value_or(QString()), monoFont(10), settingsAlertRed(), row,
                               QStringLiteral("sendingDnsReadError"));
    said->setTextFormat(Qt::PlainText);
    said->setWordWrap(true);
    line->addWidget(said, 1);
    auto *again = new OrvoSecondaryButton(QStringLiteral("[ RETRY ]"), row);
    again->setObjectName(QStringLiteral("sendingDnsRetry"));
    again->setAccessibleName(QStringLiteral("Read the DNS records again"));
    // A read the session or the workspace refuses now cannot be asked again yet.
    const QString reason = refusal();
    again->setEnabled(reason.isEmpty());
    again->setToolTip(plainToolTip(reason));
    // The click handler gets its own guarded copies, and a press does nothing once either the app
    // state or the store is gone.
    QPointer<AppState> app = m_inputs.appState;
    QPointer<SettingsState> store = m_state;
    connect(again, &QAbstractButton::clicked, this, [app, store] {
        if (app && store)
            app->runDetached(store->loadDnsRecords());
    });
    line->addWidget(again, 0, Qt::AlignTop);
    return row;
}

} // namespace orvo
