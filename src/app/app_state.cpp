#include "app/app_state.h"

#include <QtGlobal>

namespace kavelo::app {

namespace {
thread_local SharedState APP_STATE;
}  // namespace

StateCell::MutBorrow::MutBorrow(StateCell& cell) : cell_(cell) {
    if (cell_.writer_ || cell_.readers_ > 0) qFatal("application state borrowed twice");
    cell_.writer_ = true;
    ++cell_.state_.change_count;
}

StateCell::MutBorrow::~MutBorrow() { cell_.writer_ = false; }

StateCell::ReadBorrow::ReadBorrow(const StateCell& cell) : cell_(cell) {
    if (cell_.writer_) qFatal("application state read while borrowed for change");
    ++cell_.readers_;
}

StateCell::ReadBorrow::~ReadBorrow() { --cell_.readers_; }

void set_app_state(SharedState state) { APP_STATE = std::move(state); }

SharedState app_state() { return APP_STATE; }

}  // namespace kavelo::app
