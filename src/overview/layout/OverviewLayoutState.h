#pragma once

#include "overview/layout/OverviewLayoutService.h"
#include "overview/records/OverviewLayoutDocument.h"
#include "overview/records/OverviewWidgetCatalog.h"
#include "workspace/WorkspaceStore.h"

#include <QList>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

// The Overview's layout as the workspace holds it: the adopted document and
// the widgets shown of it, its loads (the safe copy first, then the
// server's) and its saves and resets, each through runWrite.
//
// Every load and every landed save or reset takes a new generation: a load
// applies only while its generation is the latest, so an older layout never
// overwrites a newer or just-saved one.
class OverviewLayoutState : public WorkspaceStore
{
    Q_OBJECT

public:
    static constexpr char kLoadFailedText[] =
        "Your Overview layout could not be loaded. Your saved arrangement has not been changed.";
    static constexpr char kSaveFailedText[] = "Layout could not be saved.";
    static constexpr char kResetFailedText[] = "Layout could not be reset.";
    static constexpr char kKeptLocallyText[] = "Layout kept on this computer; not yet sent";
    static constexpr char kServerMovedText[] =
        "Your Overview layout was changed elsewhere. That arrangement is shown; your unsent one was set aside.";

    struct Options
    {
        // The workspace shown.
        std::function<QUuid()> tenantId;
        // The folder of the safe copies; empty: the console's own, under the
        // application-support folder.
        QString folder;
        // The HTTP core; the process-wide client's when unset.
        std::optional<BackendHttp> http;
        // The type ids the operator may use now; every catalogue type when unset.
        std::function<QSet<QString>()> widgetTypeIDs;
    };

    explicit OverviewLayoutState(Options options, QObject *parent = nullptr);

    const OverviewLayoutDocument &layoutDocument() const noexcept { return m_document; }
    const QList<OverviewWidgetInstance> &widgetInstances() const noexcept { return m_instances; }
    bool hasLayout() const noexcept { return m_hasLayout; }
    // The banner's text: the server could not be read (the safe copy or the
    // earlier layout stays).
    const std::optional<QString> &layoutError() const noexcept { return m_layoutError; }
    // A note beside it: the server's layout replaced an unsent one, or a
    // save is kept on this computer only.
    const std::optional<QString> &layoutNotice() const noexcept { return m_layoutNotice; }
    // A save's answer was lost and its document is kept on this computer,
    // shown as the layout until a load sends it or finds it sent.
    bool keepsUnsentSave() const { return m_layoutNotice == QLatin1String(kKeptLocallyText); }
    bool isSaving() const noexcept { return m_saveSlot.busy() || m_resetSlot.busy(); }
    const std::optional<QString> &saveError() const noexcept { return m_saveError; }
    const WriteSlot &saveSlot() const noexcept { return m_saveSlot; }
    const WriteSlot &resetSlot() const noexcept { return m_resetSlot; }
    quint64 generation() const noexcept { return m_generation; }

    // The safe copy's document, adopted at once (before the server answers).
    void adoptSafeCopy();
    // The server's layout (a pending copy settled first). False when it
    // could not be read or a newer layout came meanwhile.
    QCoro::Task<bool> loadLayout();
    // Saves a document built from the draft; true once the server holds it.
    // A refusal keeps nothing pending; an unclear end keeps the copy pending
    // for the next load.
    QCoro::Task<bool> saveLayout(OverviewLayoutDocument document);
    QCoro::Task<bool> resetLayout();
    // The widgets of the adopted document under the current type ids.
    void adoptWidgetTypes();
    void clearSaveError();

    // A service for the workspace shown now, its copy writes bound to the
    // stamp taken now.
    OverviewLayoutService service() const;

private:
    // The same, its copy writes also bound to this generation being the latest.
    OverviewLayoutService service(std::optional<quint64> generation) const;
    void adopt(OverviewLayoutDocument document);
    QSet<QString> typeIDs() const;

    Options m_options;
    OverviewLayoutDocument m_document;
    QList<OverviewWidgetInstance> m_instances;
    bool m_hasLayout = false;
    std::optional<QString> m_layoutError;
    std::optional<QString> m_layoutNotice;
    std::optional<QString> m_saveError;
    quint64 m_generation = 0;
    // The starter layout as the last reset's answer showed it, without its
    // widgets' instances; none before a reset answered.
    std::optional<OverviewLayoutDocument> m_starter;
    WriteSlot m_saveSlot;
    WriteSlot m_resetSlot;
};

} // namespace orvo
