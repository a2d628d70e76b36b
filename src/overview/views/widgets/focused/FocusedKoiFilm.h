#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace orvo {

class AppPaths;
class HeroVideoPlugins;
class HeroVideoSurface;

// The focused card's empty state: the koi poster, and over it the muted koi
// film looping through the hero video plugin while it is asked to play and
// its window is shown (not minimised). Without a film file, or without the
// plugin, the poster stays. Below 450 points wide the whole picture shows on
// black; from there it fills the view, cropped.
class FocusedKoiFilm final : public QWidget
{
    Q_OBJECT

public:
    // The console's film and loader by default; a film file that does not
    // exist shows the poster alone.
    explicit FocusedKoiFilm(QWidget *parent = nullptr);
    FocusedKoiFilm(HeroVideoPlugins &plugins, QString filmFile, QWidget *parent = nullptr);
    ~FocusedKoiFilm() override;

    // The film bundled with the console, unpacked once into the cache; empty
    // when none is bundled or the folder for it cannot be made.
    static QString bundledFilm();
    // The bundled film unpacked under `paths`, each time; empty as above.
    static QString unpackFilm(const AppPaths &paths);
    static bool fillsAtWidth(int width) { return width >= 450; }

    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }
    // Whether the film itself runs now: asked to play, shown, its window
    // shown and not minimised.
    bool isRunning() const { return m_running; }
    const QImage &poster() const { return m_poster; }
    HeroVideoSurface *surface() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    void place();
    QRect pictureRect(const QSizeF &picture) const;

    HeroVideoPlugins *m_plugins = nullptr;
    QString m_film;
    QImage m_poster;
    QPointer<HeroVideoSurface> m_surface;
    QPointer<QWidget> m_window;
    bool m_playing = false;
    bool m_running = false;
};

} // namespace orvo
