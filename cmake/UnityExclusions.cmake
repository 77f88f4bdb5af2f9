# Sources compiled on their own in a unity build, each under the folder whose
# CMakeLists.txt made its target: their file-local names (helpers in anonymous
# namespaces, test fixtures) are also used by another file of the same target,
# or they include headers that must come before a neighbour's.
set(DUNMAR_UNITY_ALONE
    src/platform src/platform/DesktopMotion.cpp
    src/assistant src/assistant/AppHelp.cpp
    src/assistant src/assistant/AssistantEngine.cpp
    src/assistant src/assistant/AssistantPrompt.cpp
    src/assistant src/assistant/EnglishRules.cpp
    src/assistant src/assistant/MeetingPhrases.cpp
    src/assistant src/assistant/NameExtractors.cpp
    src/assistant src/assistant/PhraseExtractors.cpp
    src/assistant src/assistant/RussianRules.cpp
    src/assistant src/assistant/TeamExecutors.cpp
    src/assistant src/assistant/VoiceCommand.cpp
    src/bridge src/bridge/RawKeySource.cpp
    src/calls src/calls/CallManagerAnswer.cpp
    src/calls src/calls/CallSignalPayload.cpp
    src/chat src/chat/ChatRoomDeletion.cpp
    src/meetings src/meetings/MeetingPlanner.cpp
    src/messenger src/messenger/SafetyCode.cpp
    src/platform/media src/platform/media/CircleStitch.cpp
    src/platform/nn src/platform/nn/ModelConfig.cpp
    src/platform/nn src/platform/nn/SafeTensors.cpp
    src/platform/nn src/platform/nn/Tokenizer.cpp
    src/platform/nn/whisper src/platform/nn/whisper/WhisperAttention.cpp
    src/platform/nn/whisper src/platform/nn/whisper/WhisperConfig.cpp
    src/platform/nn/whisper src/platform/nn/whisper/WhisperEngine.cpp
    src/platform/nn/whisper src/platform/nn/whisper/WhisperModel.cpp
    src/tasks src/tasks/TaskStore.cpp
    tests/assistant tests/assistant/AgendaAnswerTest.cpp
    tests/assistant tests/assistant/AppHelpTest.cpp
    tests/assistant tests/assistant/AskBoxModelTest.cpp
    tests/assistant tests/assistant/AskContextTest.cpp
    tests/assistant tests/assistant/AssistantPromptTest.cpp
    tests/assistant tests/assistant/ComputerCommandTest.cpp
    tests/assistant tests/assistant/DayPhrasesTest.cpp
    tests/assistant tests/assistant/MeetingTextsTest.cpp
    tests/assistant tests/assistant/NamesTest.cpp
    tests/assistant tests/assistant/OwnDataQuestionTest.cpp
    tests/assistant tests/assistant/RulesTest.cpp
    tests/assistant tests/assistant/SpokenWordsViewTest.cpp
    tests/chat tests/chat/ChatQuickReactionPickerTest.cpp
    tests/chat tests/chat/ChatRoomReactionsTest.cpp
    tests/chatmedia tests/chatmedia/ChatAttachmentForwardTest.cpp
    tests/cloud tests/cloud/TrainingSampleTest.cpp
    tests/cloud/backend tests/cloud/backend/AgentOperations.cpp
    tests/cloud/backend tests/cloud/backend/ChatKeyOperations.cpp
    tests/journeys tests/journeys/tools/CloudPeerFiles.cpp
    tests/kit tests/kit/KeyedListModelTest.cpp
    tests/kit tests/kit/LazyKeyedListModelTest.cpp
    tests/mascot tests/mascot/LayerCacheTest.cpp
    tests/meetings tests/meetings/CallCaptureTest.cpp
    tests/people tests/people/PersonCardModelTest.cpp
    tests/plans tests/plans/CallModeCardTest.cpp
    tests/plans tests/plans/PlanActionsTest.cpp
    tests/plans tests/plans/PlanCacheRandomTest.cpp
    tests/plans tests/plans/PlanReminderTimeTest.cpp
    tests/plans tests/plans/UpcomingMeetingsTest.cpp
    tests/platform tests/platform/DesktopNotificationsTest.cpp
    tests/platform/nn tests/platform/nn/FixtureWhisperTest.cpp
    tests/platform/nn tests/platform/nn/KernelSetsTest.cpp
    tests/projects tests/projects/BoardMergeTest.cpp
    tests/reminders tests/reminders/PhraseRandomTest.cpp
    tests/reminders tests/reminders/ReminderPhraseTest.cpp
    tests/reminders tests/reminders/SpokenWeekdayTest.cpp
    tests/speech tests/speech/SpeechModelsKitTest.cpp
    tests/speech tests/speech/WhisperLiveTest.cpp
    tests/team tests/team/DelegationBoardTest.cpp
    tests/team tests/team/TeamStoreTest.cpp
    tests/vocabulary tests/vocabulary/VocabularyEarModelTest.cpp
    tests/vocabulary tests/vocabulary/VocabularySheetTest.cpp
)
# Only the folders this configuration reads (the fuzz and benchmark builds
# leave the tests out).
set(dunmar_unity_folders ${CMAKE_SOURCE_DIR})
set(dunmar_unity_walk ${CMAKE_SOURCE_DIR})
while(dunmar_unity_walk)
    list(POP_FRONT dunmar_unity_walk folder)
    get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND dunmar_unity_folders ${below})
    list(APPEND dunmar_unity_walk ${below})
endwhile()
while(DUNMAR_UNITY_ALONE)
    list(POP_FRONT DUNMAR_UNITY_ALONE folder file)
    if(${CMAKE_SOURCE_DIR}/${folder} IN_LIST dunmar_unity_folders)
        set_source_files_properties(${CMAKE_SOURCE_DIR}/${file}
            DIRECTORY ${CMAKE_SOURCE_DIR}/${folder}
            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
endwhile()
