#include "publishing/shoots/views/SharedShootPending.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/shoots/SharedShootState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include <QCoro/QCoroTask>

namespace orvo {

QWidget *sharedShootPendingStrip(SharedShootState &state, std::function<void()> discardUnreadable, QWidget *parent)
{
    auto *strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("shootPending"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    const bool phaseShowsNotice = state.phase() == EditorialLoad::failed || state.phase() == EditorialLoad::denied;
    if (state.notice() && !phaseShowsNotice) {
        // Server text as plain text: "&" shows as typed.
        QLabel *notice = themedLabel(*state.notice(), interFont(12), palette::entry(palette::Name::textSecondary), strip);
        notice->setTextFormat(Qt::PlainText);
        notice->setWordWrap(true);
        row->addWidget(notice, 1);
    }
    QPointer<SharedShootState> held(&state);
    const auto button = [&state, strip, row](const char *caption, auto action) {
        auto *b = new OrvoCompactButton(QString::fromLatin1(caption), OrvoCompactButton::Kind::secondary, strip);
        b->setEnabled(!state.busy());
        QObject::connect(b, &OrvoCompactButton::clicked, strip, action);
        row->addWidget(b);
    };
    if (state.pending()) {
        button("[ CHECK ]", [held, strip] {
            if (held)
                QCoro::connect(held->checkPending(), strip, [] {});
        });
        if (state.checkedMissing() && !state.conflict()) {
            button("[ RETRY ]", [held, strip] {
                if (held)
                    QCoro::connect(held->sendPending(), strip, [](bool) {});
            });
        }
        if (state.checkedMissing())
            button("[ DISCARD ]", [held, strip] {
                if (held)
                    QCoro::connect(held->discardPending(), strip, [] {});
            });
    } else if (state.unreadableJournal() && discardUnreadable) {
        button("[ DISCARD ]", std::move(discardUnreadable));
    }
    strip->setVisible(row->count() > 0);
    return strip;
}

} // namespace orvo
