#pragma once

#include "directory/contactform/DirectoryCreationAdapter.h"
#include "representation/RepresentationSeams.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace orvo {

class DirectoryState;

// Creates a Directory contact (or takes one on file) and links it in one
// step: it opens a Directory store of its own, then shows the Directory's
// contact form in creation mode under the caller's adapter, with its own
// captions. While the Directory opens the operator may cancel; a failed
// opening offers a retry. The sheet writes nothing itself.
class DirectoryCreateAndLinkSheet final : public QWidget
{
    Q_OBJECT

public:
    enum class Phase { opening, failed, ready };

    DirectoryCreateAndLinkSheet(RepresentationSectionModel::DirectoryFactory makeDirectory,
                                DirectoryCreationAdapter adapter, RepresentationViewSeams seams,
                                QWidget *parent = nullptr);
    ~DirectoryCreateAndLinkSheet() override;

    Phase phase() const noexcept { return m_phase; }
    int attempt() const noexcept { return m_attempt; }
    void retry();
    // The adapter as the form gets it: the sheet's three captions in place.
    static DirectoryCreationAdapter withCaptions(DirectoryCreationAdapter adapter);
    // The loading panel's height for a screen's visible height (none: no screen).
    static int panelHeight(std::optional<int> visibleHeight);

private:
    void open();
    void showPhase();

    RepresentationSectionModel::DirectoryFactory m_makeDirectory;
    DirectoryCreationAdapter m_adapter;
    RepresentationViewSeams m_seams;
    Phase m_phase = Phase::opening;
    int m_attempt = 0;
    quint64 m_run = 0;
    QPointer<DirectoryState> m_directory;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_panel = nullptr;
};

} // namespace orvo
