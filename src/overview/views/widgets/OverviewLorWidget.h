#pragma once

#include "overview/records/OverviewWidgetCatalog.h"
#include "publishing/records/LetterRecords.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace orvo {

class AppState;
class ConnectionMonitor;
class PublishingState;

// "LOR": the letter of responsibility named in the widget's configuration,
// from the Publishing store: its validity, bearer, project and date. Not
// while editing, a click opens it in Publishing. Asks the store for its first
// letters load when shown and never writes letter data.
class OverviewLorWidget : public QWidget
{
    Q_OBJECT

public:
    enum class Shown { noLetter, loading, notListed, facts, summary };

    OverviewLorWidget(OverviewWidgetInstance instance, bool isEditing, AppState *app, PublishingState *publishing,
                      ConnectionMonitor *monitor, QWidget *parent);

    std::optional<VerifyCredential> selectedLetter() const;
    Shown shown() const noexcept { return m_shown; }
    // Opens the letter in Publishing's letters; the store's segment and
    // selection change only once the page may be opened.
    bool openLetter(const VerifyCredential &letter);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    QWidget *facts(const VerifyCredential &letter, QWidget *parent) const;

    OverviewWidgetInstance m_instance;
    bool m_editing;
    QPointer<AppState> m_app;
    QPointer<PublishingState> m_publishing;
    QVBoxLayout *m_column;
    QWidget *m_body = nullptr;
    Shown m_shown = Shown::noLetter;
    std::optional<VerifyCredential> m_bodyFor;
    bool m_bodyBuilt = false;
};

} // namespace orvo
