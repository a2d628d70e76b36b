#pragma once

#include <QImage>
#include <QWidget>

namespace orvo {

// The focused card's empty state: the koi poster, and the looping muted koi
// film over it while it is asked to play and its window is shown.
class FocusedKoiFilm final : public QWidget
{
    Q_OBJECT

public:
    explicit FocusedKoiFilm(QWidget *parent = nullptr);
    ~FocusedKoiFilm() override;

    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }
    // Whether the film itself runs: asked to play and in a shown window.
    bool isRunning() const;
    // Below 450 points the whole picture shows on black; from there it fills.
    static bool fillsAtWidth(int width) { return width >= 450; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void apply();

    bool m_playing = false;
    QImage m_poster;
};

} // namespace orvo
