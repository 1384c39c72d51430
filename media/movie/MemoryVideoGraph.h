#pragma once
// One movie: where it comes from, its reader and renderer, looping, and the
// events its listeners get. The graph takes part in the main loop through the
// event its worker sets; on the main thread it turns the worker's events into
// queued messages: one ended event when the movie is over (after its loops),
// and a frame event for the newest frame only.
//
// Times are in units of 100 ns; toMediaTime and toMilliseconds convert.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "media/audio/Mixer.h"
#include "media/movie/FfmpegMovieReader.h"
#include "media/movie/FfmpegMovieRenderer.h"
#include "media/movie/InputStream.h"
#include "media/movie/MovieEventQueue.h"
#include "media/movie/MovieListener.h"
#include "platform/core/MainLoop.h"

namespace lumo::movie {

class MemoryVideoGraph : public core::MainLoopSignalWaitObject {
public:
    // A movie's source: opens it in the reader.
    class OpenParam {
    public:
        virtual ~OpenParam() = default;
        virtual bool addSource(MovieReader& reader) const = 0;
    };

    // Sound plays through mixer (null: none). While open the graph waits in
    // loop (null: the running application's loop, when there is one).
    explicit MemoryVideoGraph(std::shared_ptr<audio::Mixer> mixer = nullptr, core::MainLoop* loop = nullptr,
                              MoviePacing pacing = MoviePacing::kRealTime);
    ~MemoryVideoGraph() override;
    MemoryVideoGraph(const MemoryVideoGraph&) = delete;
    MemoryVideoGraph& operator=(const MemoryVideoGraph&) = delete;

    // A file ending in ".mpg" (any case) is an MPEG program stream; any
    // other is probed among the allowed containers.
    bool openFile(const std::u16string& path);
    // The bytes [offset, offset + size) of a file, in the named format (see
    // demuxerForFormatName).
    bool openFileRange(const std::u16string& path, std::int64_t offset, std::int64_t size,
                       std::u16string_view formatName);
    bool openInputStream(std::shared_ptr<InputStream> stream, std::u16string_view formatName);
    // Closes any open movie first. Stopped once open.
    bool open(const OpenParam& source);
    void close();
    bool isOpened() const { return reader_ != nullptr; }

    // Playback; false when no movie is open.
    bool run();
    bool pause();
    bool stop();
    MoviePlayState getState() const;
    bool setCurrentPosition(std::int64_t time);
    bool setStopPosition(std::int64_t time);
    bool getCurrentPosition(std::int64_t* time) const;
    bool getStopPosition(std::int64_t* time) const;
    bool setRate(double rate);
    bool getRate(double* rate) const;

    // The movie starts again at loopStart (milliseconds) at its end while
    // loop is set and loopCount is not 0; a positive count drops by one each
    // time, a negative one loops without end.
    void setLoop(bool loop) { loop_ = loop; }
    void setLoopCount(std::int32_t count) { loopCount_ = count; }
    void setLoopStart(std::int32_t milliseconds) { loopStart_ = milliseconds; }
    bool getLoop() const { return loop_; }
    std::int32_t getLoopCount() const { return loopCount_; }
    std::int32_t getLoopStart() const { return loopStart_; }
    // Hundredths of a decibel (-10000 to 0); balance -10000 (left) to 10000.
    void setVolume(std::int32_t volume);
    void setBalance(std::int32_t balance);
    std::int32_t getVolume() const { return volume_; }
    std::int32_t getBalance() const { return balance_; }

    static std::int64_t toMediaTime(std::int32_t milliseconds);
    // Rounded to the nearest millisecond, within 0 .. 2,147,483,647.
    static std::int32_t toMilliseconds(std::int64_t time);

    // Listeners of the movie's events.
    void addListener(MovieListener* listener);
    // The listener that shows the movie; it gets no events through this list.
    void addComponentListener(MovieListener* listener);
    // From both lists.
    void removeListener(MovieListener* listener);

    bool getWaitHandle(core::WaitableEvent*& event) override;
    bool onSignaled() override;
    // Handles every event the worker raised.
    void processEvents();

    // Null while closed.
    FfmpegMovieRenderer* renderer() const { return renderer_.get(); }
    // Every reader comes from the decoders' module, which makes FFmpeg's.
    FfmpegMovieReader* reader() const { return static_cast<FfmpegMovieReader*>(reader_.get()); }

private:
    void end();
    void post(const MovieEvent& event, void (MovieListener::*operation)(const MovieEvent&));

    std::shared_ptr<audio::Mixer> mixer_;
    core::MainLoop* mainLoop_ = nullptr;
    MoviePacing pacing_;
    std::shared_ptr<MovieEventQueue> events_;
    std::shared_ptr<FfmpegMovieRenderer> renderer_;
    std::unique_ptr<MovieReader> reader_;
    bool registered_ = false;
    bool loop_ = false;
    std::int32_t loopCount_ = 0;
    std::int32_t loopStart_ = 0;
    std::int32_t volume_ = 0;
    std::int32_t balance_ = 0;
    std::vector<MovieListener*> listeners_;
    std::vector<MovieListener*> componentListeners_;
};

}  // namespace lumo::movie
