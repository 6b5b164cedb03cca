/*
 * Wraps std::vector in the toolkit's array interface, with signed indexes and a range check on
 * element access. Reads and plain writes go through checked(), while the growing and inserting
 * calls test for negative values themselves and then enlarge the vector. Calls that change the
 * size can move the elements, so references, iterators and GetData pointers taken earlier must not
 * be used afterwards.
 */
#pragma once
// CArray and the typed arrays built on it. An index outside the array raises
// std::out_of_range. InsertAt past the end grows the array first, SetAtGrow
// likewise; the grown elements are value-initialised.
#include <stdexcept>
#include <string>
#include <vector>

#include "mfc/CString.h"
#include "win/Types.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(v_.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    // -1 for an empty array, so a loop up to and including this bound runs zero times.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return v_.empty(); }

    // Shrinking destroys the elements at the tail; growing adds value-initialised ones. growBy has
    // no effect.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
        (void)growBy;
        if (newSize < 0) throw std::out_of_range("CArray::SetSize to a negative size");
        v_.resize(static_cast<size_t>(newSize));
    }
    void FreeExtra() { v_.shrink_to_fit(); }
    void RemoveAll() { v_.clear(); }

    const TYPE& GetAt(INT_PTR index) const { return v_[checked(index)]; }
    TYPE& GetAt(INT_PTR index) { return v_[checked(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE element) { v_[checked(index)] = element; }
    TYPE& ElementAt(INT_PTR index) { return v_[checked(index)]; }
    const TYPE& ElementAt(INT_PTR index) const { return v_[checked(index)]; }
    const TYPE& operator[](INT_PTR index) const { return v_[checked(index)]; }
    TYPE& operator[](INT_PTR index) { return v_[checked(index)]; }

    const TYPE* GetData() const { return v_.data(); }
    TYPE* GetData() { return v_.data(); }

    void SetAtGrow(INT_PTR index, ARG_TYPE element) {
        if (index < 0) throw std::out_of_range("CArray::SetAtGrow at a negative index");
        TYPE copy = element;  // element may live in this array
        if (index >= GetSize()) v_.resize(static_cast<size_t>(index) + 1);
        v_[static_cast<size_t>(index)] = std::move(copy);
    }
    // Returns the index of the new element, which is the size before the call.
    INT_PTR Add(ARG_TYPE element) {
        v_.push_back(element);
        return GetSize() - 1;
    }
    // Returns the index of the first appended element. Appending an array to itself goes through a
    // copy, because a vector may not insert a range of its own elements.
    INT_PTR Append(const CArray& other) {
        INT_PTR old = GetSize();
        if (&other == this) {
            std::vector<TYPE> copy = v_;
            v_.insert(v_.end(), copy.begin(), copy.end());
        } else {
            v_.insert(v_.end(), other.v_.begin(), other.v_.end());
        }
        return old;
    }
    void Copy(const CArray& other) {
        if (&other != this) v_ = other.v_;
    }

    // With size 2, inserting one element at index 5 first grows the array to 5, then inserts,
    // leaving size 6 with elements 2 to 4 value-initialised.
    void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1) {
        if (index < 0 || count < 0) throw std::out_of_range("CArray::InsertAt at a negative index or count");
        TYPE copy = element;  // element may live in this array
        if (index > GetSize()) v_.resize(static_cast<size_t>(index));
        v_.insert(v_.begin() + index, static_cast<size_t>(count), copy);
    }
    void InsertAt(INT_PTR startIndex, const CArray* other) {
        if (!other) return;
        if (startIndex < 0) throw std::out_of_range("CArray::InsertAt at a negative index");
        // The copy keeps the source intact when other is this same array and the resize or insert
        // moves its elements.
        std::vector<TYPE> copy = other->v_;
        if (startIndex > GetSize()) v_.resize(static_cast<size_t>(startIndex));
        v_.insert(v_.begin() + startIndex, copy.begin(), copy.end());
    }
    // The whole range must lie inside the array, or nothing is removed. A count of 0 is accepted
    // even at index GetSize().
    void RemoveAt(INT_PTR index, INT_PTR count = 1) {
        if (index < 0 || count < 0 || index + count > GetSize())
            throw std::out_of_range("CArray::RemoveAt " + std::to_string(index) + "+" + std::to_string(count) +
                                    " outside size " + std::to_string(GetSize()));
        v_.erase(v_.begin() + index, v_.begin() + index + count);
    }

    // Range-for support.
    typename std::vector<TYPE>::iterator begin() { return v_.begin(); }
    typename std::vector<TYPE>::iterator end() { return v_.end(); }
    typename std::vector<TYPE>::const_iterator begin() const { return v_.begin(); }
    typename std::vector<TYPE>::const_iterator end() const { return v_.end(); }

private:
    size_t checked(INT_PTR index) const {
        // Compared while still signed: converted first, -1 would become a huge size_t.
        if (index < 0 || index >= GetSize())
            throw std::out_of_range("CArray index " + std::to_string(index) + " outside size " +
                                    std::to_string(GetSize()));
        return static_cast<size_t>(index);
    }
    std::vector<TYPE> v_;
};

class CStringArray : public CArray<CString, const CString&> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
// Holds bare pointers: removing elements or destroying the array does not free what they point to.
class CPtrArray : public CArray<void*, void*> {};
