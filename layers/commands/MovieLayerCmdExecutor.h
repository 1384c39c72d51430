#pragma once
// The movie-layer commands: 0xF0 creates a movie layer in place of a
// non-global layer of its id, under the parent of key 1 (the graph area when
// absent); 0xF1 sets properties of an existing one and, with key 1, moves it
// under another parent; both complete at once. Key 0 is the layer id, key
// 16 + i the value of property i (0 to 82).
//
// 0xF2 holds the scenario while the movie of layer key 0 runs: the wait ends
// when the movie has finished (after its loops), on the player's skip unless
// key 1 made it unskippable, on an abort, and when the layer is erased, as no
// finished event could come any more. A movie that is not running, or a
// missing layer, completes the command at once. Ending the wait never stops
// the movie, and pausing the game changes neither.
//
// Saved state of a wait: the layer id (i32) and the skippable flag (a byte).

#include <cstdint>
#include <memory>

#include "layers/manager/ManagedLayer.h"
#include "media/movie/MovieListener.h"
#include "scenario/exec/CodeCmdExecutorImpl.h"

namespace tov {

class LayerManager;
class MovieLayer;

class MovieLayerCmdExecutor final : public CodeCmdExecutorImpl<MovieLayerCmdExecutor>,
                                    public lumo::movie::MovieListener,
                                    public ManagedLayerDeleteListener {
public:
    static constexpr std::int32_t kCreate = 0xF0;
    static constexpr std::int32_t kSetProperties = 0xF1;
    static constexpr std::int32_t kWait = 0xF2;
    static constexpr std::int32_t kNoLayer = INT32_MIN;

    // Listens to the manager for erased layers; the manager must outlive the
    // executor.
    explicit MovieLayerCmdExecutor(LayerManager& layers);
    ~MovieLayerCmdExecutor() override;

    void skip() override;
    void abort() override;
    // Refuses with lumo::io::IOException unless a wait is in progress.
    void saveState(lumo::io::OutputStream& out) override;
    // Waits again for the saved layer; a short record throws
    // lumo::io::IOFormatException, a layer that is missing or whose movie is
    // not running lumo::io::IOException (the decoder then completes the
    // command).
    void loadState(lumo::io::InputStream& in, std::int32_t code, CodeReader* reader, Decoder* decoder,
                   bool paused) override;

    void onMovieEnded(const lumo::movie::MovieEvent& event) override;
    void onLayerDeleted(int id, ManagedLayer* layer) override;

    bool isWaiting() const { return waiting_; }
    std::int32_t awaitedId() const { return awaitedId_; }
    bool isSkippable() const { return skippable_; }

private:
    bool createLayer(CodeReader& reader, Decoder& decoder);
    bool setProperties(CodeReader& reader, Decoder& decoder);
    bool wait(CodeReader& reader, Decoder& decoder);
    // True when the wait started; the command then stays running.
    bool startWait(std::int32_t id, bool skippable);
    // Completes the running command.
    void endWait();
    void stopListening();

    static const Command kCommands[3];

    LayerManager& layers_;
    bool waiting_ = false;
    std::int32_t awaitedId_ = kNoLayer;
    std::weak_ptr<MovieLayer> awaited_;
    bool skippable_ = false;
    // The decoder whose command the wait holds.
    Decoder* waitDecoder_ = nullptr;
};

}  // namespace tov
