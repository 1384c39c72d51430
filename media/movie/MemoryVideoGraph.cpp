/*
 * Drives one movie at a time. An OpenParam opens its source in a reader made by the decoders'
 * module, with a fresh event queue and renderer for each movie. open installs these only after the
 * source has opened, then registers the graph with the main loop; the loop calls onSignaled when
 * the queue's event is set, and processEvents drains the queue on the main thread. At completion
 * the graph either seeks back and plays again for a loop or ends the movie. While no reader
 * exists, every playback call returns false.
 */
#include "media/movie/MemoryVideoGraph.h"

#include <algorithm>

#include "media/ffmpeg/FfmpegModule.h"
#include "media/movie/InputStreamFileRanged.h"
#include "media/movie/MovieFormats.h"
#include "platform/core/App.h"
#include "platform/core/EventMessage.h"

namespace lumo::movie {

namespace {

// A file that does not open never reaches the reader. The demuxer comes from the file's name.
class OpenParamFile : public MemoryVideoGraph::OpenParam {
public:
    explicit OpenParamFile(const std::u16string& path) : path_(path) {}
    bool addSource(MovieReader& reader) const override {
        auto stream = std::make_shared<InputStreamFileRanged>(path_);
        return stream->isOpen() && reader.open(stream, demuxerForFileName(path_));
    }

private:
    const std::u16string& path_;
};

// A format name with no demuxer fails the open, so a stream opened this way is never probed.
class OpenParamInputStream : public MemoryVideoGraph::OpenParam {
public:
    OpenParamInputStream(std::shared_ptr<InputStream> stream, std::u16string_view formatName)
        : stream_(std::move(stream)), formatName_(formatName) {}
    bool addSource(MovieReader& reader) const override {
        const char* demuxer = demuxerForFormatName(formatName_);
        return demuxer && stream_ && reader.open(stream_, demuxer);
    }

private:
    std::shared_ptr<InputStream> stream_;
    std::u16string_view formatName_;
};

}  // namespace

MemoryVideoGraph::MemoryVideoGraph(std::shared_ptr<audio::Mixer> mixer, core::MainLoop* loop, MoviePacing pacing)
    : mixer_(std::move(mixer)), mainLoop_(loop), pacing_(pacing) {
    // With no loop given and no running application, mainLoop_ stays null. The graph is then never
    // registered, and the queue is drained only by direct calls to processEvents or onSignaled.
    if (!mainLoop_) {
        if (core::App* app = core::getCurrentApp()) mainLoop_ = &app->getMainLoop();
    }
}

MemoryVideoGraph::~MemoryVideoGraph() { close(); }

bool MemoryVideoGraph::openFile(const std::u16string& path) { return open(OpenParamFile(path)); }

bool MemoryVideoGraph::openFileRange(const std::u16string& path, std::int64_t offset, std::int64_t size,
                                     std::u16string_view formatName) {
    // offset + size must fit in int64. For example, offset INT64_MAX - 10 with size 20 is refused.
    if (offset < 0 || size < 0 || size > INT64_MAX - offset) return false;
    auto stream = std::make_shared<InputStreamFileRanged>(path, offset, offset + size);
    if (!stream->isOpen()) return false;
    return openInputStream(std::move(stream), formatName);
}

bool MemoryVideoGraph::openInputStream(std::shared_ptr<InputStream> stream, std::u16string_view formatName) {
    return open(OpenParamInputStream(std::move(stream), formatName));
}

bool MemoryVideoGraph::open(const OpenParam& source) {
    // Closing first means a failed open leaves the graph closed rather than still showing the
    // previous movie. The members change only after the source has opened.
    close();
    auto events = std::make_shared<MovieEventQueue>();
    auto renderer = std::make_shared<FfmpegMovieRenderer>(events);
    // Null when the decoders' module is missing: the movie then does not open.
    auto reader = media::createMovieReader(renderer, events, mixer_, pacing_);
    if (!reader || !source.addSource(*reader)) return false;
    // Volume and balance are stored on the graph, so a new movie starts at the levels set before
    // it.
    reader->setVolume(volume_);
    reader->setBalance(balance_);
    events_ = std::move(events);
    renderer_ = std::move(renderer);
    reader_ = std::move(reader);
    // registered_ keeps the graph from being added to the loop twice across movies.
    if (mainLoop_ && !registered_) {
        mainLoop_->addSignalWaitObject(this);
        registered_ = true;
    }
    return true;
}

void MemoryVideoGraph::close() {
    if (!reader_) return;
    // Stopping the reader comes first, so its worker raises no more frames or events while things
    // are torn down. The graph leaves the loop before events_ goes, because the wait handle points
    // into that queue.
    reader_->stop();
    renderer_->clearFrames();
    if (registered_) {
        mainLoop_->removeSignalWaitObject(this);
        registered_ = false;
    }
    reader_.reset();
    renderer_.reset();
    // Events still queued are dropped together with the queue.
    events_->clear();
    events_.reset();
}

bool MemoryVideoGraph::run() {
    if (!reader_) return false;
    reader_->run();
    return true;
}

bool MemoryVideoGraph::pause() {
    if (!reader_) return false;
    reader_->pause();
    return true;
}

bool MemoryVideoGraph::stop() {
    if (!reader_) return false;
    reader_->stop();
    return true;
}

MoviePlayState MemoryVideoGraph::getState() const {
    return reader_ ? reader_->state() : MoviePlayState::kStopped;
}

bool MemoryVideoGraph::setCurrentPosition(std::int64_t time) {
    if (!reader_) return false;
    reader_->seek(time);
    return true;
}

bool MemoryVideoGraph::setStopPosition(std::int64_t time) {
    if (!reader_) return false;
    reader_->setStopPosition(time);
    return true;
}

bool MemoryVideoGraph::getCurrentPosition(std::int64_t* time) const {
    if (!reader_) return false;
    *time = reader_->position();
    return true;
}

bool MemoryVideoGraph::getStopPosition(std::int64_t* time) const {
    if (!reader_) return false;
    *time = reader_->stopPosition();
    return true;
}

bool MemoryVideoGraph::setRate(double rate) { return reader_ && reader_->setRate(rate); }

bool MemoryVideoGraph::getRate(double* rate) const {
    if (!reader_) return false;
    *rate = reader_->rate();
    return true;
}

void MemoryVideoGraph::setVolume(std::int32_t volume) {
    volume_ = volume;
    if (reader_) reader_->setVolume(volume);
}

void MemoryVideoGraph::setBalance(std::int32_t balance) {
    balance_ = balance;
    if (reader_) reader_->setBalance(balance);
}

std::int64_t MemoryVideoGraph::toMediaTime(std::int32_t milliseconds) {
    // Widening to int64 before multiplying keeps INT32_MAX milliseconds × 10,000 units from
    // overflowing.
    return std::int64_t{milliseconds} * (FfmpegMovieReader::kUnitsPerSecond / 1000);
}

std::int32_t MemoryVideoGraph::toMilliseconds(std::int64_t time) {
    constexpr std::int64_t kUnitsPerMs = FfmpegMovieReader::kUnitsPerSecond / 1000;
    // Example with 10,000 units per millisecond: 15,000 becomes (15,000 + 5,000) / 10,000 = 2.
    // This check keeps the added half from overflowing, and negative times end at 0.
    if (time > INT64_MAX - kUnitsPerMs / 2) return INT32_MAX;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>((time + kUnitsPerMs / 2) / kUnitsPerMs, 0, INT32_MAX));
}

void MemoryVideoGraph::addListener(MovieListener* listener) {
    // Null and already listed listeners are ignored, so each listener gets each event once.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void MemoryVideoGraph::addComponentListener(MovieListener* listener) {
    if (listener && std::find(componentListeners_.begin(), componentListeners_.end(), listener) ==
                        componentListeners_.end())
        componentListeners_.push_back(listener);
}

void MemoryVideoGraph::removeListener(MovieListener* listener) {
    std::erase(listeners_, listener);
    std::erase(componentListeners_, listener);
}

bool MemoryVideoGraph::getWaitHandle(core::WaitableEvent*& event) {
    // There is no wait handle while closed.
    if (!events_) return false;
    event = &events_->signal();
    return true;
}

bool MemoryVideoGraph::onSignaled() {
    processEvents();
    return true;
}

void MemoryVideoGraph::processEvents() {
    GraphEvent event;
    while (events_ && events_->take(event)) {
        switch (event.code) {
        case GraphEvent::kComplete:
            // Example: loopCount 2 restarts the movie twice, and the third kComplete ends it,
            // while -1 never counts down. The reader is paused before the seek to loopStart and
            // runs again after it.
            if (loop_ && loopCount_ != 0) {
                reader_->pause();
                if (loopCount_ > 0) --loopCount_;
                reader_->seek(toMediaTime(loopStart_));
                reader_->run();
            } else {
                end();
            }
            break;
        case GraphEvent::kErrorAbort:
            // A damaged movie ends; looping would only meet the damage again.
            end();
            break;
        case GraphEvent::kNewFrame:
            // A newer frame has an event of its own.
            if (renderer_->getSerial() != static_cast<std::int32_t>(event.param)) break;
            post({this, MovieEvent::kFrame, 0, static_cast<std::int32_t>(event.param)}, &MovieListener::onMovieFrame);
            break;
        default: break;
        }
    }
}

void MemoryVideoGraph::end() {
    reader_->stop();
    renderer_->clearFrames();
    // The ended event carries the loop count as it stands, which is 0 once counted loops have run
    // out.
    post({this, MovieEvent::kEnded, loopCount_, 0}, &MovieListener::onMovieEnded);
}

void MemoryVideoGraph::post(const MovieEvent& event, void (MovieListener::*operation)(const MovieEvent&)) {
    // Only listeners_ is posted to, and null entries are skipped.
    for (MovieListener* listener : listeners_) {
        if (listener) core::postEvent(listener, operation, event);
    }
}

}  // namespace lumo::movie
