// MoviePlayerProxy: the host's full-screen movie player.
//
// The intro sets the view mode 4, sets itself as handler, starts the player,
// loads the movie and plays it; onMoviePlayerComplete or onMoviePlayerError
// tells it to end the player and go on. The prepared and playing-info
// reports pass the host's values through.
//
// Use:
//   MoviePlayerProxy* player = MoviePlayerProxy::sharedInstance();
//   player->setHandler(this);
//   player->startMoviePlayer();
//   player->loadMovie(path);
//   player->play();
//   ... onMoviePlayerComplete(): player->endMoviePlayer(); player->setHandler(nullptr);
//
// Ownership: the handler is not owned. Threading: engine thread; the host
// delivers its reports there.
#pragma once

// Hears the player's reports. Never deleted through this interface.
class MoviePlayerProxyHandler {
public:
    virtual void onMoviePlayerPrepared(bool flag, int a, int b) = 0;
    virtual void onMoviePlayerPlayingInfo(bool flag, int a, int b) = 0;
    virtual void onMoviePlayerComplete() = 0;
    virtual void onMoviePlayerError() = 0;
    // The bytes are valid only during the call.
    virtual void onScreenShotReceived(void* bytes, int length) = 0;

protected:
    ~MoviePlayerProxyHandler() = default;
};

class MoviePlayerProxy {
public:
    static MoviePlayerProxy* sharedInstance() {
        static MoviePlayerProxy* instance = new MoviePlayerProxy();
        return instance;
    }

    void startMoviePlayer();
    void endMoviePlayer();
    void play();
    void pause();
    void seek(int position);
    void loadMovie(const char* path);
    void loadMovieNPK(const char* first, const char* second, const char* third);
    void setViewMode(int mode);

    void setHandler(MoviePlayerProxyHandler* handler) { m_pHandler = handler; }
    MoviePlayerProxyHandler* getHandler() const { return m_pHandler; }

private:
    MoviePlayerProxy() = default;

    MoviePlayerProxyHandler* m_pHandler = nullptr;   // not owned; null at first
};

// The host calls behind the operations above.
void STATICCALL_MOVIEPLAYERPROXY_startMoviePlayer();
void STATICCALL_MOVIEPLAYERPROXY_endMoviePlayer();
void STATICCALL_MOVIEPLAYERPROXY_play();
void STATICCALL_MOVIEPLAYERPROXY_pause();
void STATICCALL_MOVIEPLAYERPROXY_seek(int position);
void STATICCALL_MOVIEPLAYERPROXY_loadMovie(const char* path);
void STATICCALL_MOVIEPLAYERPROXY_loadMovieNPK(const char* first, const char* second, const char* third);
void STATICCALL_MOVIEPLAYERPROXY_setViewMode(int mode);
