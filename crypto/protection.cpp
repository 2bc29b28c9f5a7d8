/*
 * Maintains a chain of reference-counted transforms and drives coding through it. CodeBuffer
 * brackets the data step with CodeInit and CodeDone, and the base versions of these three steps
 * merely forward to the next link, if there is one.
 */
#include "crypto/protection.h"

namespace kv {

TProtection::TProtection(TProtection* protection) { SetProtection(protection); }

TProtection::~TProtection() {
    TProtection* next = protection_;
    protection_ = nullptr;
    if (next) next->Release();
}

void TProtection::Release() noexcept {
    if (--refCount_ <= 0) delete this;
}

void TProtection::SetProtection(TProtection* next) {
    if (next == protection_) return;
    for (const TProtection* p = next; p != nullptr; p = p->protection_) {
        if (p == this) throw EProtection("Circular Protection detected, Protection Object is invalid.");
    }
    // Count the new link before releasing the old one: when A->B->C becomes A->C, releasing B may
    // destroy it and drop its reference to C, which must survive.
    if (next) next->AddRef();
    TProtection* old = protection_;
    protection_ = next;
    if (old) old->Release();
}

int TProtection::CodeBuffer(std::uint8_t* buffer, int size, TPAction action) {
    CodeInit(action);
    try {
        CodeBuf(buffer, size, action);
    } catch (...) {
        CodeDone(action);
        throw;
    }
    CodeDone(action);
    return size;
}

void TProtection::CodeInit(TPAction action) {
    if (protection_) protection_->CodeInit(action);
}

void TProtection::CodeDone(TPAction action) {
    if (protection_) protection_->CodeDone(action);
}

void TProtection::CodeBuf(std::uint8_t* buffer, int size, TPAction action) {
    if (protection_) protection_->CodeBuf(buffer, size, action);
}

}  // namespace kv
