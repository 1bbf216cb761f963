#pragma once
// An immutable array shared by every copy: copying an object that holds meshes copies a pointer,
// so a history of scene states costs little memory. Assigning a vector replaces the whole buffer
// (the old one lives on in the copies that still hold it); the elements are never written in place.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <class T>
class SharedArray {
public:
    SharedArray() = default;
    SharedArray(std::vector<T> values)  // NOLINT: implicit, so that `mesh.positions = vector` reads as before
        : data_(values.empty() ? nullptr : std::make_shared<const std::vector<T>>(std::move(values))) {}
    SharedArray& operator=(std::vector<T> values) {
        *this = SharedArray(std::move(values));
        return *this;
    }

    const std::vector<T>& Vector() const { return data_ ? *data_ : Empty(); }
    operator const std::vector<T>&() const { return Vector(); }  // NOLINT: reads as a const vector

    std::size_t size() const { return Vector().size(); }
    bool empty() const { return Vector().empty(); }
    const T& operator[](std::size_t i) const { return Vector()[i]; }
    const T* data() const { return Vector().data(); }
    typename std::vector<T>::const_iterator begin() const { return Vector().begin(); }
    typename std::vector<T>::const_iterator end() const { return Vector().end(); }
    const T& front() const { return Vector().front(); }
    const T& back() const { return Vector().back(); }
    void clear() { data_.reset(); }

    // True when both hold the very same buffer (or are both empty).
    bool SameBuffer(const SharedArray& other) const { return data_ == other.data_; }
    // Identity of the buffer, stable while any copy holds it; 0 when empty.
    const void* BufferId() const { return data_.get(); }

    friend bool operator==(const SharedArray& a, const std::vector<T>& b) { return a.Vector() == b; }

private:
    static const std::vector<T>& Empty() {
        static const std::vector<T> empty;
        return empty;
    }
    std::shared_ptr<const std::vector<T>> data_;
};
