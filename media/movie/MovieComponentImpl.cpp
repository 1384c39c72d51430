/*
 * Wraps a MemoryVideoGraph for whatever shows a movie. On each frame message from the graph, it
 * takes the renderer's newest frame and wraps it as a FrameImage without copying, then passes it
 * to setFrameImage. The component keeps both the image and the frame, so the pixels stay valid
 * while they are shown. Both close and the destructor drop them before the graph goes.
 */
#include "media/movie/MovieComponentImpl.h"

namespace lumo::movie {

namespace {

// A frame's pixels as an image; the frame stays alive as long as the image.
class FrameImage : public image::ImageBRGB {
public:
    // The pixels are borrowed from the sample at its pitch with 3 bytes per pixel; sample_ keeps
    // them alive for as long as the image exists.
    explicit FrameImage(std::shared_ptr<MemoryVideoSample> sample)
        : ImageBRGB(image::ImageMemoryPtr(), sample->pixels, sample->width, sample->height, 0, 0, sample->pitch, 3),
          sample_(std::move(sample)) {}

private:
    std::shared_ptr<MemoryVideoSample> sample_;
};

}  // namespace

MovieComponentImpl::MovieComponentImpl(std::shared_ptr<audio::Mixer> mixer, core::MainLoop* loop, MoviePacing pacing)
    : graph_(std::make_unique<MemoryVideoGraph>(std::move(mixer), loop, pacing)) {
    // The component listens to its own graph, so the graph's frame messages reach onMovieFrame.
    graph_->addListener(this);
    graph_->addComponentListener(this);
}

MovieComponentImpl::~MovieComponentImpl() {
    // The shown image and its frame are dropped before the graph that produced them.
    image_.reset();
    sample_.reset();
    graph_.reset();
}

void MovieComponentImpl::onMovieFrame(const MovieEvent& event) {
    FfmpegMovieRenderer* renderer = graph_->renderer();
    std::shared_ptr<MemoryVideoSample> frame = renderer ? renderer->getNewestFrame() : nullptr;
    // A newer frame has a message of its own.
    if (frame && frame->serial != event.serial) return;
    // With no renderer or no frame, the image stays null, and setFrameImage takes that as no
    // picture.
    std::shared_ptr<image::ImageBRGB> image;
    if (frame) image = std::make_shared<FrameImage>(frame);
    // The new image is handed over before image_ and sample_ are replaced, so the previous frame
    // stays alive until then.
    setFrameImage(image);
    image_ = std::move(image);
    sample_ = std::move(frame);
}

void MovieComponentImpl::addMovieListener(MovieListener* listener) { graph_->addListener(listener); }

void MovieComponentImpl::close() {
    // The picture is cleared first, so nothing still shows a frame once the graph closes.
    setFrameImage(nullptr);
    image_.reset();
    sample_.reset();
    graph_->close();
}

std::int32_t MovieComponentImpl::getPlayState() const { return static_cast<std::int32_t>(graph_->getState()); }

std::int32_t MovieComponentImpl::getPosition() const {
    std::int64_t time = 0;
    // Returns 0 whenever the graph reports no position.
    return graph_->getCurrentPosition(&time) ? MemoryVideoGraph::toMilliseconds(time) : 0;
}

std::int32_t MovieComponentImpl::getStopPosition() const {
    std::int64_t time = 0;
    return graph_->getStopPosition(&time) ? MemoryVideoGraph::toMilliseconds(time) : 0;
}

}  // namespace lumo::movie
