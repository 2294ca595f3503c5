/*
 * Maps one shared memory file and cuts it into equal wl_shm buffers, each also seen as a QImage,
 * so drawing writes straight into memory the compositor reads. A caller takes an index from
 * NextFree, draws, then calls Attached; OnRelease frees the slot again. Make clears first, so
 * earlier buffers and images are gone even when it fails.
 */
#include "platform/display/wayland/shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

ShmBuffers::~ShmBuffers() {
    Clear();
}

void ShmBuffers::Forget() {
    if (memory_ != nullptr) {
        munmap(memory_, bytes_);
    }
    memory_ = nullptr;
    bytes_ = 0;
    buffers_.clear();
    size_ = QSize();
    next_ = 0;
}

void ShmBuffers::Clear() {
    // Must come before Forget, which drops the only pointers to the buffers.
    for (Slot& slot : buffers_) {
        wl_buffer_destroy(slot.buffer);
    }
    Forget();
}

void ShmBuffers::OnRelease(void* data, wl_buffer* buffer) {
    auto* self = static_cast<ShmBuffers*>(data);
    for (Slot& slot : self->buffers_) {
        if (slot.buffer == buffer) {
            slot.busy = false;
        }
    }
    // Runs after the slot is free, so the callback can already get it from NextFree.
    if (self->onRelease_) {
        self->onRelease_();
    }
}

bool ShmBuffers::Make(wl_shm* shm, QSize size, uint32_t format, QImage::Format imageFormat,
                      int count) {
    Clear();
    if (size.isEmpty() || count < 1) {
        return false;
    }
    const size_t stride = size_t(size.width()) * 4;
    // For 100 x 50 pixels and two buffers: stride 400, one 20000, bytes 40000, the second buffer
    // at offset 20000.
    const size_t one = stride * size_t(size.height());
    const size_t bytes = one * size_t(count);
    const int fd = memfd_create("driftmere-surface", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return false;
    }
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    memory_ = static_cast<uchar*>(memory);
    bytes_ = bytes;
    size_ = size;
    static const wl_buffer_listener listener = {OnRelease};
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    buffers_.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        Slot& slot = buffers_[size_t(i)];
        slot.buffer =
            wl_shm_pool_create_buffer(pool, static_cast<int32_t>(one * size_t(i)), size.width(),
                                      size.height(), static_cast<int32_t>(stride), format);
        wl_buffer_add_listener(slot.buffer, &listener, this);
        slot.image = QImage(memory_ + one * size_t(i), size.width(), size.height(),
                            static_cast<qsizetype>(stride), imageFormat);
    }
    // The buffers keep the pool's memory alive, and the mapping outlives the descriptor.
    wl_shm_pool_destroy(pool);
    close(fd);
    return true;
}

int ShmBuffers::NextFree() {
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        // With two buffers and next_ at 1, tries 1, then 0.
        const int at = (next_ + i) % count;
        if (!buffers_[size_t(at)].busy) {
            next_ = (at + 1) % count;
            return at;
        }
    }
    return -1;
}
