// The memory the imaging layer holds. Pictavo.dll is built without C++ exceptions, and its
// C++ runtime's operator new would throw: everything here comes from calloc, realloc and
// malloc and goes back to free, sizes are checked before they are asked for, and a request
// that cannot be met is a false return that the caller turns into its refusal (a decoder's
// kOutOfMemory).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace imaging {

// a * b, false when the product does not fit a size_t.
inline bool MultiplySizes(size_t a, size_t b, size_t& product) {
  return !__builtin_mul_overflow(a, b, &product);
}

// A run of plain values on the heap, owned, moved but never copied. Every value it gains is
// zero. The accessors are named as a vector's, so that loops and algorithms read alike.
template <typename T>
class Buffer {
  static_assert(std::is_trivially_copyable<T>::value, "values are copied and cleared as bytes");

 public:
  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  Buffer(Buffer&& other) noexcept : values_(other.values_), size_(other.size_) {
    other.values_ = nullptr;
    other.size_ = 0;
  }
  Buffer& operator=(Buffer&& other) noexcept {
    Buffer taken(static_cast<Buffer&&>(other));
    Swap(taken);
    return *this;
  }
  ~Buffer() { std::free(values_); }

  // `count` zeroed values in place of the contents (none for 0). False, with the contents
  // unchanged, when the size overflows or memory runs out.
  bool Allocate(size_t count) {
    Buffer made;
    if (count > 0) {
      if (count > SIZE_MAX / sizeof(T)) return false;
      made.values_ = static_cast<T*>(std::calloc(count, sizeof(T)));
      if (!made.values_) return false;
      made.size_ = count;
    }
    Swap(made);
    return true;
  }

  // A copy of `count` values from `from` in place of the contents; false as for Allocate.
  bool Assign(const T* from, size_t count) {
    Buffer copy;
    if (!copy.Allocate(count)) return false;
    if (count > 0) std::memcpy(copy.values_, from, count * sizeof(T));
    Swap(copy);
    return true;
  }

  // `count` values, those already held kept; false as for Allocate.
  bool Resize(size_t count) {
    if (count <= size_) {
      Truncate(count);
      return true;
    }
    if (count > SIZE_MAX / sizeof(T)) return false;
    T* grown = static_cast<T*>(std::realloc(values_, count * sizeof(T)));
    if (!grown) return false;
    std::memset(grown + size_, 0, (count - size_) * sizeof(T));
    values_ = grown;
    size_ = count;
    return true;
  }

  // Keeps the first `count` values, with no allocation; nothing changes when it holds fewer.
  void Truncate(size_t count) {
    if (count < size_) size_ = count;
  }

  void Clear() {
    std::free(values_);
    values_ = nullptr;
    size_ = 0;
  }

  void Swap(Buffer& other) {
    T* values = values_;
    values_ = other.values_;
    other.values_ = values;
    const size_t size = size_;
    size_ = other.size_;
    other.size_ = size;
  }

  T* data() { return values_; }
  const T* data() const { return values_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return values_[i]; }
  const T& operator[](size_t i) const { return values_[i]; }
  T* begin() { return values_; }
  T* end() { return values_ + size_; }
  const T* begin() const { return values_; }
  const T* end() const { return values_ + size_; }

 private:
  T* values_ = nullptr;
  size_t size_ = 0;
};

// One object too large for the stack (a decoder's state with its file buffer), made on the
// heap and destroyed with its holder.
template <typename T>
class HeapObject {
  static_assert(alignof(T) <= alignof(std::max_align_t), "malloc's alignment suffices");

 public:
  HeapObject() = default;
  HeapObject(const HeapObject&) = delete;
  HeapObject& operator=(const HeapObject&) = delete;
  ~HeapObject() {
    if (object_) {
      object_->~T();
      std::free(object_);
    }
  }

  // Makes the object, value-initialised (members without an initialiser are zero); false
  // when memory runs out. Called once.
  bool Make() {
    void* memory = std::malloc(sizeof(T));
    if (!memory) return false;
    object_ = new (memory) T();
    return true;
  }

  T* get() const { return object_; }
  T& operator*() const { return *object_; }
  T* operator->() const { return object_; }

 private:
  T* object_ = nullptr;
};

}  // namespace imaging
