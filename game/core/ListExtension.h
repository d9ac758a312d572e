#pragma once
// The ends of a list. Both expect a list that is not empty.
#include <cassert>
#include <vector>

class ListExtension {
public:
    template <class T>
    static T& Front(std::vector<T>& list) {
        assert(!list.empty());
        return list[0];
    }
    template <class T>
    static T& Back(std::vector<T>& list) {
        assert(!list.empty());
        return list[list.size() - 1];
    }
};
