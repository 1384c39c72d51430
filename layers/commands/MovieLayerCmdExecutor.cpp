/*
 * Runs the movie-layer commands and, for the wait command, holds the decoder's command until the
 * awaited movie ends. startWait records the layer, the flag and the current decoder, then
 * subscribes to the movie. onMovieEnded, onLayerDeleted, skip and abort all lead into endWait,
 * which unsubscribes, clears the state and finishes the held command. saveState and loadState
 * carry a wait across as its layer id and skippable flag.
 */
#include "layers/commands/MovieLayerCmdExecutor.h"

#include "layers/commands/LayerCommandOperands.h"
#include "layers/movie/MovieLayer.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"

namespace tov {

namespace {
using Operands = LayerCommandOperands<MovieLayer::kPropertyCount>;
}

const MovieLayerCmdExecutor::Command MovieLayerCmdExecutor::kCommands[3] = {
    {kCreate, false, &MovieLayerCmdExecutor::createLayer},
    {kSetProperties, false, &MovieLayerCmdExecutor::setProperties},
    {kWait, false, &MovieLayerCmdExecutor::wait},
};

MovieLayerCmdExecutor::MovieLayerCmdExecutor(LayerManager& layers) : CodeCmdExecutorImpl(kCommands), layers_(layers) {
    // Registered at once so that erasing the awaited layer reaches onLayerDeleted and ends the
    // wait.
    layers_.addDeleteListener(this);
}

MovieLayerCmdExecutor::~MovieLayerCmdExecutor() { stopListening(); }

bool MovieLayerCmdExecutor::createLayer(CodeReader& reader, Decoder&) {
    Operands operands(true);
    readOperands(reader, [&](std::uint8_t key) { return operands.take(key, reader); });
    if (operands.id)
        createMovieLayer(layers_, *operands.id, operands.parent.value_or(LayerManager::kGraphAreaId), operands.values);
    return false;
}

bool MovieLayerCmdExecutor::setProperties(CodeReader& reader, Decoder&) {
    Operands operands(true);
    readOperands(reader, [&](std::uint8_t key) { return operands.take(key, reader); });
    MovieLayer* layer = applyToExistingLayer<MovieLayer>(layers_, operands);
    if (layer && operands.parent) layers_.attachToParentLayer(layer->component(), *operands.parent);
    return false;
}

bool MovieLayerCmdExecutor::wait(CodeReader& reader, Decoder&) {
    std::optional<std::int32_t> id;
    // Without key 1 the wait is skippable.
    bool skippable = true;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) {
            id = reader.readInt();
        } else if (key == 1) {
            skippable = reader.readBool();
        } else {
            return false;
        }
        return true;
    });
    // Without key 0 the command completes at once; true keeps it running until endWait.
    return id && startWait(*id, skippable);
}

bool MovieLayerCmdExecutor::startWait(std::int32_t id, bool skippable) {
    auto layer = std::dynamic_pointer_cast<MovieLayer>(layers_.findLayer(id));
    // A missing layer, a layer of another type, or one whose graph is not opened completes the
    // command at once, as does a movie that is not running.
    if (!layer || !layer->graph().isOpened()) return false;
    if (layer->getPlayState() != static_cast<std::int32_t>(lumo::movie::MoviePlayState::kRunning)) return false;
    waiting_ = true;
    awaitedId_ = id;
    awaited_ = layer;
    skippable_ = skippable;
    // decoder_ is the decoder of the running command. loadState sets it before calling here so
    // that the restored wait finishes the right one.
    waitDecoder_ = decoder_;
    layer->addMovieListener(this);
    return true;
}

void MovieLayerCmdExecutor::stopListening() {
    // lock fails once the layer is gone, and then there is nothing to unsubscribe from.
    if (const std::shared_ptr<MovieLayer> layer = awaited_.lock()) layer->graph().removeListener(this);
    awaited_.reset();
}

void MovieLayerCmdExecutor::endWait() {
    if (!waiting_) return;
    stopListening();
    awaitedId_ = kNoLayer;
    // waiting_ and waitDecoder_ are cleared before finishCommand, so a call back into endWait from
    // it returns at once and the command is finished only once.
    waiting_ = false;
    Decoder* decoder = waitDecoder_;
    waitDecoder_ = nullptr;
    if (decoder) decoder->finishCommand(true);
}

void MovieLayerCmdExecutor::onMovieEnded(const lumo::movie::MovieEvent& event) {
    const std::shared_ptr<MovieLayer> layer = awaited_.lock();
    // Ended events whose source is some other graph are ignored.
    if (waiting_ && layer && event.source == &layer->graph()) endWait();
}

void MovieLayerCmdExecutor::onLayerDeleted(int, ManagedLayer* layer) {
    if (waiting_ && layer && layer == awaited_.lock().get()) endWait();
}

void MovieLayerCmdExecutor::skip() {
    if (waiting_ && skippable_) endWait();
}

void MovieLayerCmdExecutor::abort() { endWait(); }

void MovieLayerCmdExecutor::saveState(lumo::io::OutputStream& out) {
    if (!waiting_) throw lumo::io::IOException();
    lumo::io::writeInt32(out, awaitedId_);
    out.write(skippable_ ? 1 : 0);
}

void MovieLayerCmdExecutor::loadState(lumo::io::InputStream& in, std::int32_t, CodeReader* reader, Decoder* decoder,
                                      bool) {
    const std::int32_t id = lumo::io::readInt32(in);
    const int skippable = in.read();
    // read() gives a negative value at end of stream, so a record cut before the flag byte is a
    // format error.
    if (skippable < 0) lumo::io::throwIOFormatException();
    reader_ = reader;
    decoder_ = decoder;
    // A wait already in progress also refuses the load.
    if (waiting_ || !startWait(id, skippable != 0)) throw lumo::io::IOException();
}

}  // namespace tov
