// Game start-up hooks live here once the game registers its scenes.
