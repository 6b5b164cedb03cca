/*
 * Keeps its elements in a single std::vector and reaches them by index through at(), so a bad
 * index throws std::out_of_range. Sizes and indices are unsigned int, which can be narrower than
 * the vector's own size type. Insertion and removal at an index check it first, because the
 * vector's insert and erase take iterators and check nothing. contains() and remove() both rest on
 * find(), which compares with ==. Pointers, iterators and vector() give direct access to the same
 * storage, and growth can invalidate them.
 */
#pragma once
// Growable array with the database's method names over std::vector.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <vector>

// bool does not work as T for element access, because std::vector<bool> returns proxies that
// cannot bind to T&.
template <class T>
class OdArray {
public:
    typedef unsigned int size_type;
    typedef typename std::vector<T>::iterator iterator;
    typedef typename std::vector<T>::const_iterator const_iterator;

    OdArray() = default;
    // Sets capacity only: OdArray<int> a(5) is empty, whereas OdArray<int> a{5} picks the list
    // constructor and holds the single value 5.
    explicit OdArray(size_type reserve) { m_v.reserve(reserve); }
    OdArray(std::initializer_list<T> l) : m_v(l) {}

    size_type size() const { return static_cast<size_type>(m_v.size()); }
    size_type length() const { return size(); }
    size_type logicalLength() const { return size(); }
    bool isEmpty() const { return m_v.empty(); }
    bool empty() const { return m_v.empty(); }

    T& operator[](size_type i) { return m_v.at(i); }
    const T& operator[](size_type i) const { return m_v.at(i); }
    T& at(size_type i) { return m_v.at(i); }
    const T& at(size_type i) const { return m_v.at(i); }
    const T& getAt(size_type i) const { return m_v.at(i); }
    OdArray& setAt(size_type i, const T& v) { m_v.at(i) = v; return *this; }
    T& first() { return m_v.at(0); }
    const T& first() const { return m_v.at(0); }
    // On an empty array size() - 1 wraps to the largest value, so at() throws.
    T& last() { return m_v.at(m_v.size() - 1); }
    const T& last() const { return m_v.at(m_v.size() - 1); }

    // Index of the new element.
    size_type append(const T& v) { m_v.push_back(v); return size() - 1; }
    // o must be a different array, since the vector's range insert does not accept iterators into
    // itself.
    OdArray& append(const OdArray& o) { m_v.insert(m_v.end(), o.m_v.begin(), o.m_v.end()); return *this; }
    void push_back(const T& v) { m_v.push_back(v); }
    OdArray& insertAt(size_type i, const T& v) {
        if (i > size()) throw std::out_of_range("OdArray::insertAt");
        m_v.insert(m_v.begin() + i, v);
        return *this;
    }
    OdArray& removeAt(size_type i) {
        if (i >= size()) throw std::out_of_range("OdArray::removeAt");
        m_v.erase(m_v.begin() + i);
        return *this;
    }
    // Both ends are inclusive, hence the + 1 on the end iterator: removeSubArray(1, 3) on five
    // elements leaves elements 0 and 4.
    OdArray& removeSubArray(size_type first, size_type last) {
        if (first > last || last >= size()) throw std::out_of_range("OdArray::removeSubArray");
        m_v.erase(m_v.begin() + first, m_v.begin() + last + 1);
        return *this;
    }
    // Removes just the first match at or after start: remove(7) on {7, 3, 7} leaves {3, 7}.
    bool remove(const T& v, size_type start = 0) {
        size_type i;
        if (!find(v, i, start)) return false;
        removeAt(i);
        return true;
    }
    // Needs a non-empty array, as pop_back checks nothing.
    void removeLast() { m_v.pop_back(); }
    OdArray& removeAll() { m_v.clear(); return *this; }
    void clear() { m_v.clear(); }
    OdArray& setLogicalLength(size_type n) { m_v.resize(n); return *this; }
    void resize(size_type n) { m_v.resize(n); }
    void resize(size_type n, const T& v) { m_v.resize(n, v); }
    OdArray& setPhysicalLength(size_type n) { m_v.reserve(n); return *this; }
    void reserve(size_type n) { m_v.reserve(n); }
    size_type physicalLength() const { return static_cast<size_type>(m_v.capacity()); }
    OdArray& reverse() { std::reverse(m_v.begin(), m_v.end()); return *this; }
    OdArray& swap(size_type a, size_type b) { std::swap(m_v.at(a), m_v.at(b)); return *this; }

    bool contains(const T& v, size_type start = 0) const {
        size_type i;
        return find(v, i, start);
    }
    // index is written only on a match, so callers must test the result before using it. A start
    // past the end simply finds nothing.
    bool find(const T& v, size_type& index, size_type start = 0) const {
        for (size_type i = start; i < size(); ++i)
            if (m_v[i] == v) {
                index = i;
                return true;
            }
        return false;
    }

    T* asArrayPtr() { return m_v.data(); }
    const T* asArrayPtr() const { return m_v.data(); }
    const T* getPtr() const { return m_v.data(); }

    iterator begin() { return m_v.begin(); }
    iterator end() { return m_v.end(); }
    const_iterator begin() const { return m_v.begin(); }
    const_iterator end() const { return m_v.end(); }

    bool operator==(const OdArray& o) const { return m_v == o.m_v; }
    bool operator!=(const OdArray& o) const { return m_v != o.m_v; }

    std::vector<T>& vector() { return m_v; }
    const std::vector<T>& vector() const { return m_v; }

private:
    std::vector<T> m_v;
};

class OdGePoint3d;
class OdGePoint2d;
class OdGeVector3d;
typedef OdArray<int> OdIntArray;
typedef OdArray<int> OdDbIntArray;
typedef OdArray<double> OdGeDoubleArray;
typedef OdArray<unsigned char> OdBinaryData;
