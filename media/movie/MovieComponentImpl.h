#pragma once
// The base of whatever shows a movie: it owns the movie's graph, takes each
// newest frame on the main thread and hands it on as a 24-bit image that
// shares the frame's memory (no copy). The image keeps its frame alive, so
// the decoder never writes into a picture that is still shown.

#include <cstdint>
#include <memory>

#include "image/ImageBRGB.h"
#include "media/movie/MemoryVideoGraph.h"
#include "media/movie/MemoryVideoSample.h"
#include "media/movie/MovieListener.h"

namespace lumo::movie {

class MovieComponentImpl : public MovieListener {
public:
    explicit MovieComponentImpl(std::shared_ptr<audio::Mixer> mixer = nullptr, core::MainLoop* loop = nullptr,
                                MoviePacing pacing = MoviePacing::kRealTime);
    ~MovieComponentImpl() override;

    void onMovieEnded(const MovieEvent&) override {}
    void onMovieFrame(const MovieEvent& event) override;
    // The picture to show; null for none.
    virtual void setFrameImage(std::shared_ptr<image::ImageBRGB> image) = 0;

    // Adds a non-null listener of the movie's events once.
    void addMovieListener(MovieListener* listener);
    // No picture, and the movie closed.
    void close();
    // 1 paused, 2 running, 0 stopped or closed; never waits.
    std::int32_t getPlayState() const;
    // Milliseconds; 0 when closed.
    std::int32_t getPosition() const;
    std::int32_t getStopPosition() const;

    MemoryVideoGraph& graph() { return *graph_; }
    const std::shared_ptr<image::ImageBRGB>& frameImage() const { return image_; }

private:
    std::unique_ptr<MemoryVideoGraph> graph_;
    std::shared_ptr<image::ImageBRGB> image_;
    std::shared_ptr<MemoryVideoSample> sample_;
};

}  // namespace lumo::movie
