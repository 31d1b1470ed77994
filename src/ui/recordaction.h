#pragma once
// The operations of a record toolbar, in the order their buttons stand from left to right.

namespace ui {

enum class RecordAction { New, Edit, Delete, Post, Cancel, First, Prior, Next, Last, Close };

}  // namespace ui
