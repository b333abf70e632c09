// SPDX-License-Identifier: MIT
#include "sound/SoundBackends.h"

#include "sound/IMediaDevice.h"
#include "sound/ISpeechEngine.h"
#include "sound/SoundModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLibrary>
#include <QTimer>
#include <QWindow>
#include <cstdio>

class SoundBackends::Media : public IMediaDevice
{
public:
    explicit Media(SoundBackends &owner) : m_owner(owner) {}

    void close(const QString &alias) override
    {
        if (device)
            device->close(alias);
    }
    // The first sound loads the module; nothing was opened before it.
    bool open(const QString &alias, const QString &path, MediaType type) override
    {
        m_owner.load();
        return device && device->open(alias, path, type);
    }
    void play(const QString &alias, bool fromStart, bool sync) override
    {
        if (device)
            device->play(alias, fromStart, sync);
    }
    void stop(const QString &alias) override
    {
        if (device)
            device->stop(alias);
    }
    bool playing(const QString &alias) const override { return device && device->playing(alias); }
    void setVolume(double volume) override
    {
        // Kept in the base class as well, because load() hands volume() to the device it makes
        // later.
        IMediaDevice::setVolume(volume);
        if (device)
            device->setVolume(volume);
    }

    bool serverLost() const override { return device && device->serverLost(); }
    void setServerHandler(std::function<void(bool lost)> handler) override
    {
        serverHandler = std::move(handler);
        if (device)
            device->setServerHandler(serverHandler);
    }

    std::unique_ptr<IMediaDevice> device;
    // Kept for the device the module makes later.
    std::function<void(bool lost)> serverHandler;

private:
    SoundBackends &m_owner;
};

class SoundBackends::Speech : public ISpeechEngine
{
public:
    explicit Speech(SoundBackends &owner) : m_owner(owner) {}

    // Answered without loading the module while the windows come up: an installed engine is
    // enough to offer the tape, as it is for the module's engine. Made once the module loads.
    bool create() override
    {
        if (engine)
            return engine->create();
        // Only files are looked at here, so true is a promise: if the module or its engine then
        // fails, made() or lost() withdraws it through the unavailable handler.
        if (m_owner.m_state == State::Failed || !m_owner.modulePresent() || !enginesInstalled())
            return false;
        m_createWanted = true;
        return true;
    }
    void release() override
    {
        // Without the promise a later speak() no longer loads the module.
        m_createWanted = false;
        if (engine)
            engine->release();
    }
    void speak(const QString &text) override
    {
        // After the first attempt load() returns at once. If it failed, engine is still null and
        // the text is dropped.
        if (m_createWanted)
            m_owner.load();
        if (engine)
            engine->speak(text);
    }
    void stop() override
    {
        if (engine)
            engine->stop();
    }
    int32_t status() override { return engine ? engine->status() : 0; }
    void settingsDialog(QWidget *owner, const QString &title) override
    {
        if (m_createWanted)
            m_owner.load();
        if (engine)
            engine->settingsDialog(owner, title);
    }
    bool speaking() const override { return engine && engine->speaking(); }
    // Asked only on the way to speaking or to the settings dialog.
    QString engineName() const override
    {
        if (m_createWanted)
            m_owner.load();
        return engine ? engine->engineName() : QString();
    }
    void useChoicesFile(const QString &path) override
    {
        m_choicesPath = path;
        if (engine)
            engine->useChoicesFile(path);
    }

    // The module's engine, with what was asked of this one so far.
    void made(ISpeechEngine *made)
    {
        engine.reset(made);
        // Handlers and choices file are set before create(), so the engine has both by the time it
        // starts.
        engine->setUnavailableHandler([this] { reportUnavailable(); });
        engine->setAvailableAgainHandler([this] { reportAvailableAgain(); });
        if (!m_choicesPath.isNull())
            engine->useChoicesFile(m_choicesPath);
        // The caller was told true long ago, so a refusal now can only reach it through the
        // handler.
        if (m_createWanted && !engine->create()) {
            m_createWanted = false;
            reportUnavailable();
        }
    }
    // The tape was offered but the module gave no engine.
    void lost()
    {
        if (m_createWanted) {
            m_createWanted = false;
            reportUnavailable();
        }
    }

    std::unique_ptr<ISpeechEngine> engine;

private:
    // Qt's speech engines are plug-ins in a "texttospeech" folder of its plug-in paths.
    static bool enginesInstalled()
    {
        const QStringList paths = QCoreApplication::libraryPaths();
        for (const QString &path : paths) {
            // A folder that does not exist counts as empty, so each path can be tested without
            // checking for it first.
            if (!QDir(path + QStringLiteral("/texttospeech")).isEmpty(QDir::Files))
                return true;
        }
        return false;
    }

    SoundBackends &m_owner;
    QString m_choicesPath;
    bool m_createWanted = false;
};

// Without a path given, the application object must already exist, since the default is worked out
// from the executable's folder.
SoundBackends::SoundBackends(IClock &clock, QString modulePath)
    : m_clock(clock), m_path(modulePath.isEmpty() ? defaultModulePath() : std::move(modulePath)),
      m_media(std::make_unique<Media>(*this)), m_speech(std::make_unique<Speech>(*this))
{
}

SoundBackends::~SoundBackends()
{
    // The filter is still installed only if no window was exposed and nothing else loaded the
    // module.
    if (m_watching)
        qApp->removeEventFilter(this);
    // The module's objects go before the program ends, the module itself stays loaded.
    m_speech->engine.reset();
    m_media->device.reset();
}

IMediaDevice &SoundBackends::media()
{
    return *m_media;
}

ISpeechEngine &SoundBackends::speech()
{
    return *m_speech;
}

void SoundBackends::setReadings(ReadingSpeech *readings)
{
    // Only stored here; load() passes it to makeSpeech, so it has to be set before the module
    // loads to reach the engine.
    m_readings = readings;
}

QString SoundBackends::moduleFileName()
{
    return QStringLiteral(RK24_SOUND_MODULE_FILE);
}

QStringList SoundBackends::modulePlaces(const QString &exeDir)
{
    const QString name = moduleFileName();
    QStringList places{QDir(exeDir).filePath(name)};
    const QString installed =
        QDir::cleanPath(QDir(exeDir).filePath(QStringLiteral(RK24_SOUND_MODULE_DIR)));
    // With the executable in /opt/app/bin, an install folder of "../lib" adds /opt/app/lib as a
    // second place, while "." comes out as the same folder and adds nothing.
    if (installed != QDir::cleanPath(exeDir))
        places << QDir(installed).filePath(name);
    return places;
}

QString SoundBackends::defaultModulePath()
{
    const QStringList places = modulePlaces(QCoreApplication::applicationDirPath());
    for (const QString &place : places) {
        if (QFileInfo(place).isFile())
            return place;
    }
    // Nothing found: the first place still gives load() a path to name in its message.
    return places.first();
}

bool SoundBackends::modulePresent() const
{
    return QFileInfo(m_path).isFile();
}

bool SoundBackends::fail(const QString &problem)
{
    // The state is set before lost() runs the unavailable handler, so a create() called from that
    // handler is refused instead of promising speech again.
    m_state = State::Failed;
    m_problem = problem;
    std::fprintf(stderr, "%s: sound and speech unavailable: %s\n",
                 qPrintable(QCoreApplication::applicationName()), qPrintable(problem));
    m_speech->lost();
    return false;
}

bool SoundBackends::load()
{
    // One attempt for the life of the object: after a failure each later call returns false
    // without touching the disk.
    if (m_state != State::NotTried)
        return m_state == State::Loaded;
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
    if (!modulePresent())
        return fail(QStringLiteral("no module at %1").arg(m_path));
    // Destroying a QLibrary does not unload it, so the module's code stays in place after this
    // object has gone.
    m_library = std::make_unique<QLibrary>(m_path);
    if (!m_library->load())
        return fail(m_library->errorString());
    const auto entry =
        reinterpret_cast<SoundModuleEntryFunction>(m_library->resolve(RK24_SOUND_MODULE_ENTRY));
    const SoundModuleEntry *e = entry ? entry() : nullptr;
    // The version is compared before the function pointers, since their layout can be relied on
    // only when it matches. A module reporting 0 against the current 1 is refused without calling
    // any of them.
    if (!e || e->version != SoundModuleEntry::currentVersion || !e->makeMedia || !e->makeSpeech ||
        !e->speechAbandoned) {
        // Unloading is possible here because no object has been made from the module yet.
        m_library->unload();
        return fail(QStringLiteral("%1 is not this program's sound module").arg(m_path));
    }
    m_entry = e;
    // Set before the back ends are made, so a handler that calls back into load() meanwhile gets
    // true at once and does not start a second load.
    m_state = State::Loaded;
    m_media->device.reset(e->makeMedia(m_clock));
    m_media->device->setVolume(m_media->volume());
    if (m_media->serverHandler)
        m_media->device->setServerHandler(m_media->serverHandler);
    m_speech->made(e->makeSpeech(m_readings));
    return true;
}

void SoundBackends::loadOnceShown()
{
    // Calling this twice, or after a load was tried, installs no second filter.
    if (m_state != State::NotTried || m_watching)
        return;
    m_watching = true;
    // A filter on the application sees the events of all its objects, so eventFilter() removes it
    // again at the first exposed window.
    qApp->installEventFilter(this);
}

bool SoundBackends::eventFilter(QObject *watched, QEvent *event)
{
    if (m_watching && event->type() == QEvent::Expose) {
        const auto *window = qobject_cast<QWindow *>(watched);
        // Qt sends an expose event also when a window stops being visible, so the event alone does
        // not show that one is on screen.
        if (window && window->isExposed()) {
            qApp->removeEventFilter(this);
            m_watching = false;
            // After this expose has been painted.
            QTimer::singleShot(0, this, [this] { load(); });
        }
    }
    // The event is only observed and goes on to its window as usual.
    return QObject::eventFilter(watched, event);
}

bool SoundBackends::speechAbandoned() const
{
    return m_entry && m_speech->engine && m_entry->speechAbandoned(*m_speech->engine);
}
