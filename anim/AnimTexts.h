#pragma once

// The texts of the worker threads and the hand-off that may reach the player, in the window's
// language.

inline constexpr const char* PriorityRefusedText =
    "Система не дала рабочему потоку нужный приоритет";
inline constexpr const char* NoUiThreadText = "Нет потока окна, которому передать шаг";
inline constexpr const char* WindowClosedText = "Окно закрыто.";
inline constexpr const char* QueueFullText = "Очередь сообщений окна переполнена.";
