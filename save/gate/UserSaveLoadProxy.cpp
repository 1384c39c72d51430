/*
 * Implements the save and load gate. Each entry point checks its command set's switch unless
 * forced, then hands the path to the ContextManager. The proxy is itself a holder that stores one
 * byte: the save-current-state choice.
 */
#include "save/gate/UserSaveLoadProxy.h"

#include "platform/io/StreamReadWrite.h"
#include "save/summary/ContextSummarizerComment.h"

namespace tov {

UserSaveLoadProxy::UserSaveLoadProxy(std::shared_ptr<ContextManager> manager) : manager_(std::move(manager)) {
    // Registering the sets as game holders puts their switches into every saved game.
    manager_->addGameHolder(saveCommands_.get());
    manager_->addGameHolder(loadCommands_.get());
}

bool UserSaveLoadProxy::saveGame(const std::u16string& path, const std::u16string& comment, bool evenIfOff) {
    if (!evenIfOff && !saveCommands_->isEnabled()) return false;
    setSaveComment(*manager_, comment);
    // True writes the live state; false writes the last history point.
    return saveCurrentState_ ? manager_->saveCurrentGame(path) : manager_->saveGame(path);
}

ContextManager::GameLoad UserSaveLoadProxy::loadGame(const std::u16string& path, bool evenIfOff) {
    if (!evenIfOff && !loadCommands_->isEnabled()) return ContextManager::GameLoad::kRefused;
    const ContextManager::GameLoad load = manager_->loadGameFile(path);
    // Only kBroken resets the game; a refusal that came before any change leaves the game running.
    if (load == ContextManager::GameLoad::kBroken) manager_->resetGame();
    return load;
}

bool UserSaveLoadProxy::reset() {
    saveCurrentState_ = false;
    return true;
}

void UserSaveLoadProxy::save(lumo::io::OutputStream& out) { out.write(saveCurrentState_ ? 1 : 0); }

bool UserSaveLoadProxy::load(lumo::io::InputStream& in) {
    saveCurrentState_ = lumo::io::readByte(in) != 0;
    return true;
}

void setSaveComment(ContextManager& manager, const std::u16string& comment) {
    if (auto* summarizer = dynamic_cast<ContextSummarizerComment*>(manager.findSummarizer("comment")))
        summarizer->setComment(comment);
}

}  // namespace tov
